/*
 * Sends text to a descriptor, or collects it in memory when the descriptor is negative. Pieces
 * pass from operator<< through the buffer to flush, emit and write_all, and the terminal filter is
 * applied in emit, after buffering. One failure flag stops further output, and the destructor
 * sends what the buffer and the filter still hold.
 */
#include "main/fd_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    if (text.empty()) return true;
    if (::isatty(fd) != 1) return write_all(fd, text);
    return write_all(fd, terminal_safe(text));
}

TextOut::TextOut(int fd, bool flush_each)
    : fd_(fd), terminal_(::isatty(fd) == 1), flush_each_(flush_each) {}

TextOut::TextOut() = default;

TextOut::~TextOut() {
    (void)flush();
    // The filter may still hold a final C2 byte, which flush leaves there because more text could
    // follow. It goes out after the buffered bytes, to keep the order.
    if (terminal_ && !failed_) {
        std::string rest;
        filter_.finish(rest);
        (void)write_all(fd_, rest);
    }
}

bool TextOut::emit(std::string_view piece) {
    if (!terminal_) return write_all(fd_, piece);
    std::string shown;
    filter_.add(piece, shown);
    return write_all(fd_, shown);
}

bool TextOut::flush() {
    const std::string_view pending(buffer_, used_);
    used_ = 0;
    if (failed_) return false;
    if (!pending.empty() && !emit(pending)) failed_ = true;
    return !failed_;
}

TextOut& TextOut::operator<<(std::string_view piece) {
    if (fd_ < 0) {
        text_.append(piece);
        return *this;
    }
    if (failed_) return *this;
    // A piece larger than the room left goes out after what is buffered; one larger than the
    // whole buffer in one write of its own.
    if (piece.size() > sizeof buffer_ - used_) {
        // With 4000 bytes buffered, a piece of 200 exceeds the 96 left, so the buffer is flushed
        // and the piece copied to its start.
        if (!flush()) return *this;
        if (piece.size() >= sizeof buffer_) {
            if (!emit(piece)) failed_ = true;
            return *this;
        }
    }
    std::memcpy(buffer_ + used_, piece.data(), piece.size());
    used_ += piece.size();
    if (flush_each_) (void)flush();
    return *this;
}

TextOut& TextOut::operator<<(char c) { return *this << std::string_view(&c, 1); }

}  // namespace vorlen
