#pragma once
// Text bound for a terminal. Control characters in a name, a stored value or an argument could
// move the cursor, clear the screen (ESC [2J), retitle the window or write the clipboard
// (ESC ]52), so on a terminal they are shown as U+FFFD instead. Into a pipe or a file the bytes
// go out as they are.

#include <string>
#include <string_view>

namespace vorlen {

// Replaces every C0 control but tab and newline, DEL, and every C1 control (U+0080..U+009F,
// the bytes C2 80..C2 9F) with U+FFFD; all else, invalid UTF-8 included, stays as it is. The
// text may come in pieces cut anywhere: a C2 byte that ends one piece waits for the next.
class TerminalFilter {
  public:
    // Appends the piece, filtered, to `out`.
    void add(std::string_view piece, std::string& out);
    // Appends what is still held back: a C2 byte that ended the text.
    void finish(std::string& out);

  private:
    bool held_c2_ = false;
};

// A whole text, filtered.
std::string terminal_safe(std::string_view text);

}  // namespace vorlen
