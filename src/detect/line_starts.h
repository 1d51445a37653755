#pragma once
// The lines of a desktop file that its parser must look at. The line feeds of up to 16 KiB of
// text are found at once as a bit map, 32 or 16 bytes to a comparison; then each line start is
// told apart by its first bytes, and the starts of the lines to read are listed. A line is
// looked at when it may be a header, a key the parser reads, or begin with white space or a byte
// outside ASCII (which may begin Unicode white space); every other line, most of them
// translations, is passed over without its end ever being looked for.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/vector_width.h"

namespace vorlen {

// Whether a line that starts the text may be read: it begins with "[", a byte up to " " other
// than "\n", a byte outside ASCII, or may begin one of the keys Type, TryExec, Terminal, Exec,
// MimeType, Hidden, Icon, Categories by its first two bytes; or it begins "Name" followed by "=",
// white space, a byte outside ASCII, "[en]", "[en_US]", "[pt]" or "[pt_BR]". It may answer yes
// for a few other lines ("Tu"); never no for these. Only the bytes up to the first "\n" count.
[[nodiscard]] bool may_read_line(std::string_view text);

// Walks the text forwards: the starts of the lines that may_read_line lets through, and the
// ends of lines.
class LineStarts {
  public:
    // Call only with a width the processor has (processor_has).
    LineStarts(std::string_view text, VectorWidth width) : text_(text), width_(width) {}

    // The first such line start at or after pos, or the size of the text. Calls to both
    // functions come with growing positions.
    [[nodiscard]] std::size_t next_start(std::size_t pos);

    // The offset of the first "\n" at or after pos, or the size of the text.
    [[nodiscard]] std::size_t line_end(std::size_t pos);

    static constexpr std::size_t kChunkWords = 256;
    static constexpr std::size_t kChunkSize = 64 * kChunkWords;

  private:
    void load_chunk(std::size_t pos);

    std::string_view text_;
    VectorWidth width_;
    std::size_t chunk_ = 0;      // where the chunk starts
    std::size_t chunk_end_ = 0;  // kChunkSize bytes on, or the end of the text
    std::size_t read_count_ = 0;  // the line starts to read, in offsets_
    std::size_t next_read_ = 0;   // the first of them not yet passed
    std::uint64_t newlines_[kChunkWords];  // bit k of word w: a "\n" at chunk_ + 64 w + k
    // The offsets from chunk_ of the chunk's line starts, and then of those to read; a few more
    // than there can be, since two offsets are written for every word before they are counted.
    std::uint16_t offsets_[kChunkSize + 4];
};

// The walk is inline: the parser calls it for every line it reads.

inline std::size_t LineStarts::next_start(std::size_t pos) {
    while (pos < text_.size()) {
        if (pos >= chunk_end_ || pos < chunk_) load_chunk(pos);
        while (next_read_ < read_count_) {
            const std::size_t start = chunk_ + offsets_[next_read_];
            if (start >= pos) return start;
            ++next_read_;
        }
        pos = chunk_end_;
    }
    return text_.size();
}

inline std::size_t LineStarts::line_end(std::size_t pos) {
    while (pos < text_.size()) {
        if (pos >= chunk_end_ || pos < chunk_) load_chunk(pos);
        const std::size_t offset = pos - chunk_;
        std::size_t w = offset / 64;
        std::uint64_t bits = newlines_[w] & (~std::uint64_t{0} << (offset % 64));
        const std::size_t words_in_chunk = (chunk_end_ - chunk_ + 63) / 64;
        while (bits == 0 && ++w < words_in_chunk) bits = newlines_[w];
        if (bits != 0) {
            return chunk_ + 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
        }
        pos = chunk_end_;
    }
    return text_.size();
}

}  // namespace vorlen
