#include "detect/line_starts.h"

// Sections: the test of a line start; the line feeds of a chunk at each width; the walk.
//
// A desktop file is mostly translations, one to a line (Name[de]=, Comment[ru]=, Keywords[ja]=),
// and its lines are about fifty bytes long. Finding the line feeds costs a comparison and a mask
// for each block of 32 bytes (AVX2), 16 (SSE2) or 8 (in a machine word); each line start then
// costs two table look-ups, and only a line that begins "Na" is looked at further, since Name
// has a translation for every language and few of them are read. Classifying every byte
// together with the next one in the vector registers instead (four byte shuffles, as the UTF-8
// check does) costs more than these look-ups at one line in fifty bytes.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORLEN_LINE_STARTS_VECTOR 1
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorlen {
namespace {

// ---- The test of a line start ---------------------------------------------------------------

// One bit for each first byte of a header or a key that is read.
constexpr std::uint8_t kBracket = 1 << 0;  // [
constexpr std::uint8_t kT = 1 << 1;        // Type, TryExec, Terminal
constexpr std::uint8_t kE = 1 << 2;        // Exec
constexpr std::uint8_t kN = 1 << 3;        // Name and its translations
constexpr std::uint8_t kM = 1 << 4;        // MimeType
constexpr std::uint8_t kH = 1 << 5;        // Hidden
constexpr std::uint8_t kI = 1 << 6;        // Icon
constexpr std::uint8_t kC = 1 << 7;        // Categories

struct PairTables {
    std::uint8_t first[256];   // the letter a first byte is
    std::uint8_t second[256];  // the letters a second byte may follow
};

constexpr PairTables make_pair_tables() {
    PairTables t{};
    t.first[static_cast<unsigned char>('[')] = kBracket;
    t.first[static_cast<unsigned char>('T')] = kT;
    t.first[static_cast<unsigned char>('E')] = kE;
    t.first[static_cast<unsigned char>('N')] = kN;
    t.first[static_cast<unsigned char>('M')] = kM;
    t.first[static_cast<unsigned char>('H')] = kH;
    t.first[static_cast<unsigned char>('I')] = kI;
    t.first[static_cast<unsigned char>('C')] = kC;
    // A header takes any second byte.
    for (auto& letters : t.second) letters = kBracket;
    t.second[static_cast<unsigned char>('y')] |= kT;  // Type
    t.second[static_cast<unsigned char>('r')] |= kT;  // TryExec
    t.second[static_cast<unsigned char>('e')] |= kT;  // Terminal
    t.second[static_cast<unsigned char>('x')] |= kE;  // Exec
    t.second[static_cast<unsigned char>('a')] |= kN | kC;  // Name, Categories
    t.second[static_cast<unsigned char>('i')] |= kM | kH;  // MimeType, Hidden
    t.second[static_cast<unsigned char>('c')] |= kI;  // Icon
    return t;
}

constexpr PairTables kPairs = make_pair_tables();


constexpr bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bytes after "Name[" of the translations that are read, with the "]".
constexpr bool is_read_translation(const unsigned char* p) {
    if (p[0] == 'e' && p[1] == 'n') {
        return p[2] == ']' || (p[2] == '_' && p[3] == 'U' && p[4] == 'S' && p[5] == ']');
    }
    if (p[0] == 'p' && p[1] == 't') {
        return p[2] == ']' || (p[2] == '_' && p[3] == 'B' && p[4] == 'R' && p[5] == ']');
    }
    return false;
}

// `p` is a line start with at least kLookAhead bytes after it; bytes past the end of the text
// are zero. Bytes past the line's end cannot make a key that is read match, since none of the
// bytes compared with is a "\n".
constexpr std::size_t kLookAhead = 12;

bool may_read_at(const unsigned char* p) {
    const unsigned char first = p[0];
    // White space, control bytes and bytes outside ASCII: below "!" as signed bytes.
    if (static_cast<signed char>(first) < '!') return first != '\n';
    if ((kPairs.first[first] & kPairs.second[p[1]]) == 0) return false;
    if (first != 'N') return true;
    if (p[2] != 'm' || p[3] != 'e') return false;
    const unsigned char after = p[4];
    if (after == '=' || is_ascii_space(after) || after >= 0x80) return true;
    return after == '[' && is_read_translation(p + 5);
}

// ---- The line feeds of a chunk ---------------------------------------------------------------

// For `count` words of 64 bytes from `at`: bit k of words[w] is set for a "\n" at byte 64 w + k.

void newline_words_scalar(const unsigned char* at, std::size_t count, std::uint64_t* words) {
    for (std::size_t w = 0; w < count; ++w, at += 64) {
        std::uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
            for (int k = 0; k < 8; ++k) {
                std::uint64_t bytes;
                std::memcpy(&bytes, at + 8 * k, sizeof bytes);
                // The high bit of each byte that was "\n", and of no other.
                const std::uint64_t x = bytes ^ 0x0A0A0A0A0A0A0A0AULL;
                std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
                while (zero != 0) {
                    bits |= std::uint64_t{1} << (8 * k + std::countr_zero(zero) / 8);
                    zero &= zero - 1;
                }
            }
        } else {
            for (int k = 0; k < 64; ++k) {
                if (at[k] == '\n') bits |= std::uint64_t{1} << k;
            }
        }
        words[w] = bits;
    }
}

#if defined(VORLEN_LINE_STARTS_VECTOR)

__attribute__((target("sse2"))) void newline_words_sse(const unsigned char* at,
                                                       std::size_t count,
                                                       std::uint64_t* words) {
    const __m128i newline = _mm_set1_epi8('\n');
    for (std::size_t w = 0; w < count; ++w, at += 64) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
            const auto hits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
            bits |= static_cast<std::uint64_t>(hits) << (16 * k);
        }
        words[w] = bits;
    }
}

__attribute__((target("avx2"))) void newline_words_avx2(const unsigned char* at,
                                                        std::size_t count,
                                                        std::uint64_t* words) {
    const __m256i newline = _mm256_set1_epi8('\n');
    for (std::size_t w = 0; w < count; ++w, at += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const auto low_hits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, newline)));
        const auto high_hits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, newline)));
        words[w] = low_hits | (static_cast<std::uint64_t>(high_hits) << 32);
    }
}

#endif

void newline_words(const unsigned char* at, std::size_t count, std::uint64_t* words,
                   VectorWidth width) {
#if defined(VORLEN_LINE_STARTS_VECTOR)
    if (width == VectorWidth::avx2) return newline_words_avx2(at, count, words);
    if (width == VectorWidth::sse) return newline_words_sse(at, count, words);
#else
    (void)width;
#endif
    newline_words_scalar(at, count, words);
}

}  // namespace

bool may_read_line(std::string_view text) {
    if (text.empty()) return false;
    unsigned char bytes[kLookAhead] = {};
    std::memcpy(bytes, text.data(), std::min(text.size(), kLookAhead));
    return may_read_at(bytes);
}

// ---- The walk -------------------------------------------------------------------------------

void LineStarts::load_chunk(std::size_t pos) {
    const std::size_t size = text_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    chunk_ = pos;
    chunk_end_ = std::min(pos + kChunkSize, size);
    const std::size_t length = chunk_end_ - pos;
    const std::size_t full = length / 64;
    const std::size_t words = (length + 63) / 64;
    newline_words(bytes + pos, full, newlines_, width_);
    if (full < words) {
        // The last bytes are copied into zeros, which are no line feeds.
        alignas(32) unsigned char last[64] = {};
        std::memcpy(last, bytes + pos + 64 * full, length - 64 * full);
        newline_words(last, 1, newlines_ + full, width_);
    }

    // The line starts: after each "\n", and at the chunk's start when the byte before it is one.
    // Each is tested in place while the text holds the bytes the test looks at; the last few of
    // the text are tested in a copy padded with zeros.
    std::uint64_t carry = pos == 0 || bytes[pos - 1] == '\n' ? 1 : 0;
    const std::size_t tested_in_place = size >= kLookAhead ? size - kLookAhead + 1 : 0;
    for (std::size_t w = 0; w < words; ++w) {
        const std::size_t base = pos + 64 * w;
        std::uint64_t candidates = (newlines_[w] << 1) | carry;
        carry = newlines_[w] >> 63;
        std::uint64_t read = 0;
        if (base + 64 <= tested_in_place) {
            while (candidates != 0) {
                const int k = std::countr_zero(candidates);
                candidates &= candidates - 1;
                read |= static_cast<std::uint64_t>(may_read_at(bytes + base + k)) << k;
            }
        } else {
            while (candidates != 0) {
                const int k = std::countr_zero(candidates);
                candidates &= candidates - 1;
                const std::size_t at = base + static_cast<std::size_t>(k);
                if (at >= chunk_end_) break;
                const bool may = at < tested_in_place ? may_read_at(bytes + at)
                                                      : may_read_line(text_.substr(at));
                read |= static_cast<std::uint64_t>(may) << k;
            }
        }
        starts_[w] = read;
    }
}

// The offset of the first bit at or after pos in the chunk's words, going on into the next
// chunks; or the size of the text.
std::size_t LineStarts::first_bit(const std::uint64_t* words, std::size_t pos) {
    while (pos < text_.size()) {
        if (pos >= chunk_end_ || pos < chunk_) load_chunk(pos);
        const std::size_t offset = pos - chunk_;
        std::size_t w = offset / 64;
        std::uint64_t bits = words[w] & (~std::uint64_t{0} << (offset % 64));
        const std::size_t words_in_chunk = (chunk_end_ - chunk_ + 63) / 64;
        while (bits == 0 && ++w < words_in_chunk) bits = words[w];
        if (bits != 0) {
            return chunk_ + 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
        }
        pos = chunk_end_;
    }
    return text_.size();
}

std::size_t LineStarts::next_start(std::size_t pos) { return first_bit(starts_, pos); }

std::size_t LineStarts::line_end(std::size_t pos) { return first_bit(newlines_, pos); }

}  // namespace vorlen
