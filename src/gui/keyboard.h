#pragma once
// What the selector's own keys do, before ImGui sees them. Tab and Shift+Tab move the focus
// through the pickers and buttons in reading order (ImGui 1.86 tabs only through text fields);
// they never reach ImGui, so its Ctrl+Tab window switcher, which would list the panels by their
// internal names, never opens. Escape with no list open, Ctrl+Q and Ctrl+W close the window.
// In an open list with filter text, Escape clears the text instead of closing the list, and
// Space is a character of the text rather than ImGui's key for picking the entry.

namespace vorlen {

enum class Key { tab, escape, space, q, w, other };

enum class KeyAction {
    pass,            // ImGui handles the key
    swallow,         // nobody does (the release of a key we handled)
    focus_next,      // Tab
    focus_previous,  // Shift+Tab
    close_window,    // dropping unapplied picks, as the window manager's close control does
    clear_filter,    // Escape in a list with filter text
};

// The action for a key press (down) or release of `key` with the modifiers held, while a
// drop-down list is open or not, and while that list has filter text or not.
KeyAction key_action(Key key, bool down, bool ctrl, bool shift, bool list_open,
                     bool list_filtered = false);

}  // namespace vorlen
