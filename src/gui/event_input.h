#pragma once
// The keys and the pointer as the window's own events tell them. SDL's state of the moment is
// not what a frame should see: it already holds the events still queued behind the one the
// frame is drawn for (the release of an Enter typed right after Tab, a Shift let go), and the
// pointer's place that ImGui's SDL back end works out from the screen position less SDL's idea
// of the window's position is off by the frame of a window manager that reparented the window.
// The events carry the keys' and modifiers' state at their time and the pointer's place
// relative to the window itself.

#include <array>

union SDL_Event;

namespace vorlen {

// Kept from event to event.
struct EventInput {
    int held_key = -1;        // the scancode of the last key pressed, not a modifier, until let go
    bool enter_down = false;  // Enter or keypad Enter held
    bool shift = false, ctrl = false, alt = false, super = false;
    bool pointer_inside = false;
    float pointer_x = 0.0f, pointer_y = 0.0f;  // in the window's pixels
    std::array<bool, 3> buttons_down{};        // left, right, middle
    std::array<bool, 3> pressed{};             // pressed since the last frame
};

// What one frame is given.
struct FrameInput {
    bool activate = false;  // ImGui's activation input: Enter works what has the keyboard
    bool shift = false, ctrl = false, alt = false, super = false;
    bool pointer_valid = false;                // inside the window, or held down in a drag
    float pointer_x = 0.0f, pointer_y = 0.0f;  // in points: pixels over the interface scale
    std::array<bool, 3> mouse_down{};          // a press and its release between two frames
                                               // still count as down for one
};

// Takes what the event says into the record; events of no concern change nothing. Returns the
// scancode of a key to let go of before this event's press, -1 for none: SDL on X11 drops key
// releases when several key events share one time stamp (keys typed faster than a millisecond
// apart, as tools do), and reports the key's next press as an auto-repeat. The keyboard repeats
// only the last key pressed, so a press of another key lets go of a key still held, and a
// repeat of a key let go of is a press of its own.
int take_event(EventInput& input, const SDL_Event& event);

// The input of the next frame, with the window's pixels mapped to points at `ui_scale`; the
// presses it passes on are forgotten.
FrameInput frame_input(EventInput& input, float ui_scale);

}  // namespace vorlen
