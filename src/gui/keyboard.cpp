#include "gui/keyboard.h"

namespace vorlen {

KeyAction key_action(Key key, bool down, bool ctrl, bool shift, bool list_open,
                     bool list_filtered) {
    switch (key) {
        case Key::tab:
            // Tab inside an open list does nothing: Escape or Enter closes it first.
            if (!down || list_open) return KeyAction::swallow;
            return shift ? KeyAction::focus_previous : KeyAction::focus_next;
        case Key::escape:
            // Escape empties a list's filter first; ImGui closes an open list with it; with none
            // open the window goes.
            if (down && list_open && list_filtered) return KeyAction::clear_filter;
            if (down && !list_open) return KeyAction::close_window;
            return KeyAction::pass;
        case Key::space:
            // The typed space still reaches the filter as text.
            if (list_open && list_filtered) return KeyAction::swallow;
            return KeyAction::pass;
        case Key::q:
        case Key::w:
            if (ctrl && down) return KeyAction::close_window;
            return KeyAction::pass;
        case Key::other:
            break;
    }
    return KeyAction::pass;
}

}  // namespace vorlen
