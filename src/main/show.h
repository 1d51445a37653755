#pragma once
// The show command: checks for a graphical session and opens the selector window.

#include <span>
#include <string>
#include <string_view>

namespace vorlen {

class TextOut;

// `words` are the words after "show"; `invoked` is the program path as started, shown by the
// help. Returns 0 once the window has closed, 1 with no graphical session or when the window
// failed, 2 for a word that is not a help option.
int cmd_show(std::span<const std::string> words, std::string_view invoked, TextOut& out,
             TextOut& err);

// True when WAYLAND_DISPLAY or DISPLAY is set, even to the empty text.
bool graphical_session_present();

// The five lines written when there is no graphical session, each ending in "\n".
std::string no_session_text();

}  // namespace vorlen
