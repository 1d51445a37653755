#include "main/fd_stream.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vorlen {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool write_shown(int fd, std::string_view text) {
    if (::isatty(fd) != 1) return write_all(fd, text);
    return write_all(fd, terminal_safe(text));
}

FdStreambuf::FdStreambuf(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

FdStreambuf::~FdStreambuf() {
    (void)sync();
    if (terminal_ && !failed_) {
        std::string rest;
        filter_.finish(rest);
        (void)write_all(fd_, rest);
    }
}

bool FdStreambuf::emit(std::string_view text) {
    if (!terminal_) return write_all(fd_, text);
    std::string shown;
    filter_.add(text, shown);
    return write_all(fd_, shown);
}

bool FdStreambuf::flush_buffer() {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    if (failed_) return false;
    if (!emit(pending)) failed_ = true;
    return !failed_;
}

FdStreambuf::int_type FdStreambuf::overflow(int_type ch) {
    if (!flush_buffer()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

int FdStreambuf::sync() { return flush_buffer() ? 0 : -1; }

std::streamsize FdStreambuf::xsputn(const char* data, std::streamsize size) {
    // A text larger than the room left goes out after what is buffered, in one write.
    if (size > epptr() - pptr()) {
        if (!flush_buffer()) return 0;
        if (size >= static_cast<std::streamsize>(sizeof buffer_)) {
            if (!emit(std::string_view(data, static_cast<std::size_t>(size)))) {
                failed_ = true;
                return 0;
            }
            return size;
        }
    }
    traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

}  // namespace vorlen
