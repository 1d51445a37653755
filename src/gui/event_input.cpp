/*
 * Folds SDL events into a lasting record and derives each frame's input from it. take_event() must
 * see the events in queue order; frame_input() then reads the record and clears the pressed flags,
 * so it should run once per frame. Held keys, modifiers and buttons carry over from frame to frame
 * until an event changes them.
 */
#include "gui/event_input.h"

#include <SDL.h>

namespace vorlen {

namespace {

// The slots index buttons_down and pressed. SDL numbers the middle button before the right one, so
// the order has to be mapped.
int button_slot(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

void take_modifiers(EventInput& input, Uint16 mods) {
    input.shift = (mods & KMOD_SHIFT) != 0;
    input.ctrl = (mods & KMOD_CTRL) != 0;
    input.alt = (mods & KMOD_ALT) != 0;
    input.super = (mods & KMOD_GUI) != 0;
}

// Relies on SDL giving the left and right modifier keys consecutive scancodes.
bool is_modifier(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

bool is_enter(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER;
}

}  // namespace

int take_event(EventInput& input, const SDL_Event& event) {
    int let_go = -1;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            take_modifiers(input, event.key.keysym.mod);
            const SDL_Scancode code = event.key.keysym.scancode;
            const bool down = event.type == SDL_KEYDOWN;
            // A modifier never becomes held_key, so pressing Shift does not let go of the key
            // under it.
            if (is_modifier(code)) break;
            // If A is held and B goes down, A is returned and B becomes held_key. Enter is cleared
            // in case it was the key let go; if the new key is Enter, it is set again below.
            if (down && input.held_key >= 0 && input.held_key != int(code)) {
                let_go = input.held_key;
                input.enter_down = false;
            }
            if (down) {
                // A late release of A no longer matches held_key and leaves B held.
                input.held_key = int(code);
            } else if (input.held_key == int(code)) {
                input.held_key = -1;
            }
            if (is_enter(event.key.keysym.sym)) input.enter_down = down;
            break;
        }
        case SDL_MOUSEMOTION:
            input.pointer_inside = true;
            input.pointer_x = float(event.motion.x);
            input.pointer_y = float(event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            input.pointer_x = float(event.button.x);
            input.pointer_y = float(event.button.y);
            const int slot = button_slot(event.button.button);
            if (slot < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            input.buttons_down[std::size_t(slot)] = down;
            if (down) {
                // Stays set through a release, so a click that begins and ends between two frames
                // is still seen.
                input.pressed[std::size_t(slot)] = true;
                input.pointer_inside = true;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.pointer_inside = false;
            // Keys and buttons let go in another window never send their release here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.held_key = -1;
                input.enter_down = false;
                input.shift = input.ctrl = input.alt = input.super = false;
                input.buttons_down = {};
            }
            break;
        default:
            break;
    }
    return let_go;
}

FrameInput frame_input(EventInput& input, float ui_scale) {
    FrameInput frame;
    frame.activate = input.enter_down;
    frame.shift = input.shift;
    frame.ctrl = input.ctrl;
    frame.alt = input.alt;
    frame.super = input.super;
    bool any_down = false;
    for (std::size_t i = 0; i < frame.mouse_down.size(); ++i) {
        frame.mouse_down[i] = input.buttons_down[i] || input.pressed[i];
        // Counts only buttons still down: a drag keeps the pointer valid outside the window, a
        // finished click does not.
        any_down = any_down || input.buttons_down[i];
    }
    input.pressed = {};
    frame.pointer_valid = input.pointer_inside || any_down;
    // A zero or negative scale counts as 1, which avoids dividing by zero. At 1.5, pixel 300
    // becomes point 200.
    const float scale = ui_scale > 0.0f ? ui_scale : 1.0f;
    frame.pointer_x = input.pointer_x / scale;
    frame.pointer_y = input.pointer_y / scale;
    return frame;
}

}  // namespace vorlen
