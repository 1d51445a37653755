// The keys and the pointer that each frame is given, taken from the events alone.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "gui/event_input.h"

namespace vorlen {
namespace {

SDL_Event key(Uint32 type, SDL_Keycode code, Uint16 mods = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mods;
    return event;
}

SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// Each event taken, then a frame: what the frames see in turn.
std::vector<FrameInput> frames_after_each(const std::vector<SDL_Event>& events, float scale) {
    EventInput input;
    std::vector<FrameInput> frames;
    for (const SDL_Event& event : events) {
        take_event(input, event);
        frames.push_back(frame_input(input, scale));
    }
    return frames;
}

// Tab, then Enter pressed and released at once: the frame after the press activates, though
// SDL's keyboard state may already hold the release by the time it is drawn; the frame after
// the release does not.
TEST(EventInput, EnterActivatesInTheFrameAfterItsPressAlone) {
    for (const SDL_Keycode enter : {SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(enter);
        const auto frames = frames_after_each(
            {key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYUP, SDLK_TAB), key(SDL_KEYDOWN, enter),
             key(SDL_KEYUP, enter), key(SDL_KEYDOWN, SDLK_DOWN)},
            1.0f);
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_FALSE(frames[0].activate);
        EXPECT_FALSE(frames[1].activate);
        EXPECT_TRUE(frames[2].activate);
        EXPECT_FALSE(frames[3].activate);
        EXPECT_FALSE(frames[4].activate);
    }
}

// SDL drops releases of keys typed within one millisecond and calls the key's next press a
// repeat: a press of another key lets go of the one still held, and Enter with it.
TEST(EventInput, APressOfAnotherKeyLetsGoOfAKeyWhoseReleaseWasLost) {
    const auto down = [](SDL_Scancode code, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event event = key(SDL_KEYDOWN, sym);
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        return event;
    };
    SDL_Event up_released = key(SDL_KEYUP, SDLK_UP);
    up_released.key.keysym.scancode = SDL_SCANCODE_UP;
    SDL_Event shift = down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    shift.key.keysym.mod = KMOD_LSHIFT;
    EventInput input;
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_RETURN, SDLK_RETURN)), -1);
    EXPECT_TRUE(frame_input(input, 1.0f).activate);
    // Return's release never came.
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_DOWN, SDLK_DOWN)), int(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(frame_input(input, 1.0f).activate);
    // Nor Down's; a modifier lets go of nothing.
    EXPECT_EQ(take_event(input, shift), -1);
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_UP, SDLK_UP)), int(SDL_SCANCODE_DOWN));
    EXPECT_EQ(take_event(input, up_released), -1);
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_DOWN, SDLK_DOWN, 1)), -1);
    // A true repeat of the key held lets go of nothing, and Enter's repeat stays a press held.
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_DOWN, SDLK_DOWN, 1)), -1);
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_RETURN, SDLK_RETURN, 1)),
              int(SDL_SCANCODE_DOWN));
    EXPECT_TRUE(frame_input(input, 1.0f).activate);
    EXPECT_EQ(take_event(input, down(SDL_SCANCODE_RETURN, SDLK_RETURN, 1)), -1);
    EXPECT_TRUE(frame_input(input, 1.0f).activate);
}

TEST(EventInput, ModifiersAreThoseOfTheLastKeyEvent) {
    const auto frames = frames_after_each(
        {key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT), key(SDL_KEYDOWN, SDLK_f, KMOD_LSHIFT),
         key(SDL_KEYUP, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_o),
         key(SDL_KEYDOWN, SDLK_q, KMOD_RCTRL | KMOD_LALT | KMOD_LGUI)},
        1.0f);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(frames[0].shift);
    EXPECT_TRUE(frames[1].shift);
    EXPECT_FALSE(frames[2].shift);
    EXPECT_FALSE(frames[3].shift);
    EXPECT_FALSE(frames[3].ctrl);
    EXPECT_TRUE(frames[4].ctrl && frames[4].alt && frames[4].super);
    EXPECT_FALSE(frames[4].shift);
}

// The pointer is where the last event put it in the window, in points, whatever SDL thinks of
// the window's place on the screen; gone when it leaves.
TEST(EventInput, PointerComesFromTheEventsInPointsAndGoesWhenItLeaves) {
    EventInput input;
    EXPECT_FALSE(frame_input(input, 1.0f).pointer_valid);
    take_event(input, window_event(SDL_WINDOWEVENT_ENTER));
    take_event(input, motion(400, 86));
    FrameInput frame = frame_input(input, 2.0f);
    EXPECT_TRUE(frame.pointer_valid);
    EXPECT_FLOAT_EQ(frame.pointer_x, 200.0f);
    EXPECT_FLOAT_EQ(frame.pointer_y, 43.0f);
    take_event(input, motion(401, 87));
    take_event(input, motion(410, 120));
    frame = frame_input(input, 1.0f);
    EXPECT_FLOAT_EQ(frame.pointer_x, 410.0f);
    EXPECT_FLOAT_EQ(frame.pointer_y, 120.0f);
    take_event(input, window_event(SDL_WINDOWEVENT_LEAVE));
    EXPECT_FALSE(frame_input(input, 1.0f).pointer_valid);
}

// A click whose press and release come before one frame is down for that frame and up for the
// next; a drag that leaves the window keeps the pointer.
TEST(EventInput, AQuickClickIsDownForOneFrameAndADragKeepsThePointer) {
    EventInput input;
    take_event(input, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 617, 695));
    take_event(input, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 617, 695));
    FrameInput frame = frame_input(input, 1.0f);
    EXPECT_TRUE(frame.mouse_down[0]);
    EXPECT_FALSE(frame.mouse_down[1]);
    EXPECT_TRUE(frame.pointer_valid);
    EXPECT_FLOAT_EQ(frame.pointer_x, 617.0f);
    EXPECT_FLOAT_EQ(frame.pointer_y, 695.0f);
    EXPECT_FALSE(frame_input(input, 1.0f).mouse_down[0]);

    take_event(input, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    take_event(input, window_event(SDL_WINDOWEVENT_LEAVE));
    take_event(input, motion(-30, 900));
    frame = frame_input(input, 1.0f);
    EXPECT_TRUE(frame.mouse_down[1]);
    EXPECT_TRUE(frame.pointer_valid);
    EXPECT_FLOAT_EQ(frame.pointer_x, -30.0f);
    take_event(input, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -30, 900));
    take_event(input, window_event(SDL_WINDOWEVENT_LEAVE));
    frame = frame_input(input, 1.0f);
    EXPECT_FALSE(frame.mouse_down[1]);
    EXPECT_FALSE(frame.pointer_valid);
}

// Keys and buttons let go while another window had the focus never send their release here.
TEST(EventInput, LosingTheFocusLetsGoOfKeysAndButtons) {
    EventInput input;
    take_event(input, key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LSHIFT));
    take_event(input, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5));
    (void)frame_input(input, 1.0f);
    take_event(input, window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    const FrameInput frame = frame_input(input, 1.0f);
    EXPECT_FALSE(frame.activate);
    EXPECT_FALSE(frame.shift);
    EXPECT_FALSE(frame.mouse_down[2]);
}

}  // namespace
}  // namespace vorlen
