#pragma once
// The text output of the commands, straight onto a file descriptor. The process writes through
// these rather than the C++ library's streams, so the program carries none of their locale
// machinery: nothing of it starts, and none of its C library symbols are bound at start. Onto a
// terminal, control characters are shown as U+FFFD (TerminalFilter); into a pipe or a file
// every byte goes out as it is.

#include <cstddef>
#include <string>
#include <string_view>

#include "main/terminal_text.h"

namespace vorlen {

// A buffered text output onto a descriptor, or into a text in memory. A failed write (a closed
// pipe, a full disk) makes it fail and drops the rest.
class TextOut {
  public:
    // Onto the descriptor; whether it is a terminal is asked once, here. With `flush_each`,
    // every piece goes out as soon as it is added, as diagnostics should.
    explicit TextOut(int fd, bool flush_each = false);
    // Into text().
    TextOut();
    // Flushes what is buffered.
    ~TextOut();
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    TextOut& operator<<(std::string_view piece);
    TextOut& operator<<(char c);

    // Writes out what is buffered; false once a write has failed.
    bool flush();
    // False once a write has failed.
    explicit operator bool() const { return !failed_; }

    // What was written into memory.
    const std::string& text() const { return text_; }

  private:
    // Writes the bytes, filtered when the descriptor is a terminal; false on an error.
    bool emit(std::string_view piece);

    int fd_ = -1;
    bool terminal_ = false;
    bool flush_each_ = false;
    bool failed_ = false;
    TerminalFilter filter_;
    std::string text_;
    std::size_t used_ = 0;
    char buffer_[4096];
};

// Writes the whole text to the descriptor, retrying after interruptions; false on an error.
bool write_all(int fd, std::string_view text);

// write_all, with the text filtered when the descriptor is a terminal.
bool write_shown(int fd, std::string_view text);

}  // namespace vorlen
