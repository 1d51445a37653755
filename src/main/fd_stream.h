#pragma once
// Output streams straight onto a file descriptor. The process writes through these rather than
// std::cout and std::cerr, so that nothing starts the C++ library's standard streams (and their
// locales) before a command needs a stream at all.

#include <streambuf>
#include <string_view>

namespace vorlen {

// A buffered std::streambuf over a descriptor; a failed write (a closed pipe, a full disk) makes
// the stream fail and drops the rest.
class FdStreambuf : public std::streambuf {
  public:
    explicit FdStreambuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~FdStreambuf() override { (void)sync(); }
    FdStreambuf(const FdStreambuf&) = delete;
    FdStreambuf& operator=(const FdStreambuf&) = delete;

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

  private:
    bool flush_buffer();

    int fd_;
    bool failed_ = false;
    char buffer_[4096];
};

// Writes the whole text to the descriptor, retrying after interruptions; false on an error.
bool write_all(int fd, std::string_view text);

}  // namespace vorlen
