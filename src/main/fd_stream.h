#pragma once
// Output streams straight onto a file descriptor. The process writes through these rather than
// std::cout and std::cerr, so that nothing starts the C++ library's standard streams (and their
// locales) before a command needs a stream at all. Onto a terminal, control characters are
// shown as U+FFFD (TerminalFilter); into a pipe or a file every byte goes out as it is.

#include <streambuf>
#include <string_view>

#include "main/terminal_text.h"

namespace vorlen {

// A buffered std::streambuf over a descriptor; a failed write (a closed pipe, a full disk) makes
// the stream fail and drops the rest.
class FdStreambuf : public std::streambuf {
  public:
    // Whether the descriptor is a terminal is asked once, here.
    explicit FdStreambuf(int fd);
    ~FdStreambuf() override;
    FdStreambuf(const FdStreambuf&) = delete;
    FdStreambuf& operator=(const FdStreambuf&) = delete;

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

  private:
    bool flush_buffer();
    // Writes the bytes, filtered when the descriptor is a terminal; false on an error.
    bool emit(std::string_view text);

    int fd_;
    bool terminal_;
    TerminalFilter filter_;
    bool failed_ = false;
    char buffer_[4096];
};

// Writes the whole text to the descriptor, retrying after interruptions; false on an error.
bool write_all(int fd, std::string_view text);

// write_all, with the text filtered when the descriptor is a terminal.
bool write_shown(int fd, std::string_view text);

}  // namespace vorlen
