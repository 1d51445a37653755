#include "detect/line_starts.h"

// Sections: the test of a line start; the line feeds of a chunk at each width; the walk.
//
// A desktop file is mostly translations, one to a line (Name[de]=, Comment[ru]=, Keywords[ja]=),
// and its lines are about fifty bytes long. Finding the line feeds costs a comparison and a mask
// for each block of 32 bytes (AVX2), 16 (SSE2) or 8 (in a machine word). Without AVX2, the line
// starts of a chunk are then listed, two written for every 64 bytes whatever they hold, since how
// many lines end in 64 bytes follows no pattern a branch predictor could learn; each listed start
// costs two table look-ups, and only a line that begins "Name" is looked at further, since Name
// has a translation for every language and few of them are read. With AVX2 (and the bit
// instructions that come with it), the pass that finds the line feeds also tests every byte as
// the start of a line, by its first two bytes and, for "Name[", its sixth, and lists only the
// starts that pass, about one line in nine; the same exact test then settles those.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORLEN_LINE_STARTS_VECTOR 1
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vorlen {
namespace {

// ---- The test of a line start ---------------------------------------------------------------

// One bit for each first byte of a header or a key that is read, and one for a first byte that
// may begin white space: white space, control bytes and bytes outside ASCII.
constexpr std::uint8_t kBracket = 1 << 0;  // [
constexpr std::uint8_t kT = 1 << 1;        // Type, TryExec, Terminal
constexpr std::uint8_t kE = 1 << 2;        // Exec
constexpr std::uint8_t kBlank = 1 << 3;    // any second byte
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
    t.first[static_cast<unsigned char>('M')] = kM;
    t.first[static_cast<unsigned char>('H')] = kH;
    t.first[static_cast<unsigned char>('I')] = kI;
    t.first[static_cast<unsigned char>('C')] = kC;
    // Below "!" as signed bytes, but for the line feed that ends an empty line.
    for (unsigned c = 0; c < 256; ++c) {
        if ((c <= ' ' && c != '\n') || c >= 0x80) t.first[c] = kBlank;
    }
    // A header, and a line that begins with white space, take any second byte.
    for (auto& letters : t.second) letters = kBracket | kBlank;
    t.second[static_cast<unsigned char>('y')] |= kT;  // Type
    t.second[static_cast<unsigned char>('r')] |= kT;  // TryExec
    t.second[static_cast<unsigned char>('e')] |= kT;  // Terminal
    t.second[static_cast<unsigned char>('x')] |= kE;  // Exec
    t.second[static_cast<unsigned char>('a')] |= kC;  // Categories
    t.second[static_cast<unsigned char>('i')] |= kM | kH;  // MimeType, Hidden
    t.second[static_cast<unsigned char>('c')] |= kI;  // Icon
    return t;
}

constexpr PairTables kPairs = make_pair_tables();

constexpr bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `p` is a line start with at least kLookAhead bytes after it; bytes past the end of the text
// are zero. Bytes past the line's end cannot make a key that is read match, since none of the
// bytes compared with is a "\n".
constexpr std::size_t kLookAhead = 12;

// Up to eight bytes as a machine word loaded from memory holding them, whatever the byte order.
constexpr std::uint64_t word_of(std::string_view bytes) {
    std::array<unsigned char, 8> in_memory{};
    for (std::size_t i = 0; i < bytes.size() && i < in_memory.size(); ++i) {
        in_memory[i] = static_cast<unsigned char>(bytes[i]);
    }
    return std::bit_cast<std::uint64_t>(in_memory);
}

// The first n bytes of a loaded word.
constexpr std::uint64_t first_bytes(std::size_t n) {
    return word_of(std::string_view("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", n));
}

constexpr std::uint64_t kEn = word_of("[en]");
constexpr std::uint64_t kPt = word_of("[pt]");
constexpr std::uint64_t kEnUs = word_of("[en_US]");
constexpr std::uint64_t kPtBr = word_of("[pt_BR]");

// The bytes after "Name" that end the key: "=", white space, a byte outside ASCII.
struct NameEnds {
    bool ends[256];
};

constexpr NameEnds make_name_ends() {
    NameEnds t{};
    t.ends[static_cast<unsigned char>('=')] = true;
    for (unsigned c = 0; c < 256; ++c) {
        if (c >= 0x80 || is_ascii_space(static_cast<unsigned char>(c))) t.ends[c] = true;
    }
    return t;
}

constexpr NameEnds kNameEnds = make_name_ends();

// Most lines are passed over by the first two bytes. The kinds of line come in runs (every
// translation of Name, then of Comment...), so the branches are well predicted.
[[gnu::always_inline]] inline bool may_read_at(const unsigned char* p) {
    const unsigned char first = p[0];
    if ((kPairs.first[first] & kPairs.second[p[1]]) != 0) return true;
    if (first != 'N' || p[1] != 'a' || p[2] != 'm' || p[3] != 'e') return false;
    if (kNameEnds.ends[p[4]]) return true;
    if (p[4] != '[') return false;
    std::uint64_t after_name;
    std::memcpy(&after_name, p + 4, sizeof after_name);
    const std::uint64_t four = after_name & first_bytes(4);
    const std::uint64_t seven = after_name & first_bytes(7);
    return (four == kEn) | (four == kPt) | (seven == kEnUs) | (seven == kPtBr);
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

// The first bytes of the lines that may be read, as classes of bits that a byte's low and high
// halves give through two table look-ups (a first byte is in a class when both halves are): each
// class names the second bytes it may be followed by, by their low halves. A pair of bytes that
// shares no class cannot begin a line that is read; a few pairs that share one are passed on to
// the exact test ("Ta" for "Ty"). The classes:
constexpr std::uint8_t kClassA = 1 << 0;        // "C" and "N", before "a": Categories, Name
constexpr std::uint8_t kClassT = 1 << 1;        // "T" before "y", "r" or "e"
constexpr std::uint8_t kClassE = 1 << 2;        // "E" before "x"
constexpr std::uint8_t kClassI = 1 << 3;        // "M" and "H", before "i"
constexpr std::uint8_t kClassIcon = 1 << 4;     // "I" before "c"
constexpr std::uint8_t kClassBracket = 1 << 5;  // "[", before anything
constexpr std::uint8_t kClassBlank = 1 << 6;    // below 0x20 or from 0x80, before anything
constexpr std::uint8_t kClassSpace = 1 << 7;    // " ", before anything
constexpr std::uint8_t kClassAnySecond = kClassBracket | kClassBlank | kClassSpace;

struct NibbleTables {
    std::uint8_t first_low[16];
    std::uint8_t first_high[16];
    std::uint8_t second_low[16];
};

constexpr NibbleTables make_nibble_tables() {
    NibbleTables t{};
    const auto first = [&t](unsigned char c, std::uint8_t cls) {
        t.first_low[c & 0x0F] |= cls;
        t.first_high[c >> 4] |= cls;
    };
    first('C', kClassA);
    first('N', kClassA);
    first('T', kClassT);
    first('E', kClassE);
    first('M', kClassI);
    first('H', kClassI);
    first('I', kClassIcon);
    first('[', kClassBracket);
    first(' ', kClassSpace);
    for (unsigned half = 0; half < 16; ++half) t.first_low[half] |= kClassBlank;
    for (unsigned high : {0x0U, 0x1U, 0x8U, 0x9U, 0xAU, 0xBU, 0xCU, 0xDU, 0xEU, 0xFU}) {
        t.first_high[high] |= kClassBlank;
    }
    for (auto& classes : t.second_low) classes = kClassAnySecond;
    const auto second = [&t](unsigned char c, std::uint8_t cls) { t.second_low[c & 0x0F] |= cls; };
    second('a', kClassA);
    second('y', kClassT);
    second('r', kClassT);
    second('e', kClassT);
    second('x', kClassE);
    second('i', kClassI);
    second('c', kClassIcon);
    return t;
}

constexpr NibbleTables kNibbles = make_nibble_tables();

// The bytes after `at` that the pass below reads besides the 64 of each word: the second byte of
// a pair and the fifth and sixth of a "Name[" line.
constexpr std::size_t kPassLookAhead = 5;

#if defined(VORLEN_LINE_STARTS_VECTOR)

__attribute__((target("avx2"))) inline __m256i load32(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// A table of 16 bytes in both halves of a register, for byte shuffles.
__attribute__((target("avx2"))) inline __m256i table32(const std::uint8_t* bytes) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// For the words [first, end) of a chunk of `length` bytes, whose bytes start at `at` (readable
// up to 64 bytes a word + kPassLookAhead): the line feeds, as newline_words gives them, in
// newlines[w]; and, appended to offsets from `count`, the offsets of the line starts that may be
// read, judged from their first bytes in the vector registers. Besides the pairs above, a
// "Name[" line is not read unless its sixth byte is "e" or "p" (Name[en], Name[pt]...): most of
// a file's lines are translated names. `carry` says whether a line starts at the first word, and
// then whether one starts after the last. Returns the new count. Few line starts are listed
// (about one line in nine of a desktop file), so most words list none and the loop over a word's
// starts is seldom entered.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) std::size_t line_words_avx2(
    const unsigned char* at, std::size_t first, std::size_t end, std::size_t length,
    std::uint64_t* newlines, std::uint64_t& carry_in_out, std::uint16_t* offsets,
    std::size_t count) {
    // In a register for the loop: the stores to newlines and offsets could otherwise overwrite
    // it, as far as the compiler knows.
    std::uint64_t carry = carry_in_out;
    const __m256i first_low = table32(kNibbles.first_low);
    const __m256i first_high = table32(kNibbles.first_high);
    const __m256i second_low = table32(kNibbles.second_low);
    const __m256i low_half = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i name_n = _mm256_set1_epi8('N');
    const __m256i bracket = _mm256_set1_epi8('[');
    const __m256i letter_e = _mm256_set1_epi8('e');
    const __m256i letter_p = _mm256_set1_epi8('p');
    for (std::size_t w = first; w < end; ++w) {
        std::uint64_t feeds = 0;
        std::uint64_t passed_over = 0;
        for (int half = 0; half < 2; ++half) {
            const unsigned char* p = at + 64 * (w - first) + 32 * half;
            const __m256i bytes = load32(p);
            const __m256i classes = _mm256_and_si256(
                _mm256_shuffle_epi8(first_low, _mm256_and_si256(bytes, low_half)),
                _mm256_shuffle_epi8(first_high,
                                    _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_half)));
            const __m256i followers =
                _mm256_shuffle_epi8(second_low, _mm256_and_si256(load32(p + 1), low_half));
            const __m256i no_pair = _mm256_cmpeq_epi8(_mm256_and_si256(classes, followers), zero);
            const __m256i sixth = load32(p + 5);
            const __m256i translated_name = _mm256_andnot_si256(
                _mm256_or_si256(_mm256_cmpeq_epi8(sixth, letter_e),
                                _mm256_cmpeq_epi8(sixth, letter_p)),
                _mm256_and_si256(_mm256_cmpeq_epi8(bytes, name_n),
                                 _mm256_cmpeq_epi8(load32(p + 4), bracket)));
            const auto skip = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_or_si256(no_pair, translated_name)));
            const auto hits =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, newline)));
            feeds |= static_cast<std::uint64_t>(hits) << (32 * half);
            passed_over |= static_cast<std::uint64_t>(skip) << (32 * half);
        }
        newlines[w] = feeds;
        std::uint64_t starts = ((feeds << 1) | carry) & ~passed_over;
        carry = feeds >> 63;
        if (starts == 0) continue;
        // Past the end of the chunk (the zeros after the end of the text) no line starts.
        if (64 * w + 64 > length) starts &= ~(~std::uint64_t{0} << (length - 64 * w));
        while (starts != 0) {
            offsets[count++] = static_cast<std::uint16_t>(64 * w + std::countr_zero(starts));
            starts &= starts - 1;
        }
    }
    carry_in_out = carry;
    return count;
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

// Tests the `count` line starts listed in `offsets` (from pos, in order) and keeps in place the
// ones to read; returns how many. The test reads kLookAhead bytes: it runs in the text while the
// text holds them, and on a copy of the text's last bytes padded with zeros after that.
[[gnu::always_inline]] inline std::size_t keep_starts_to_read(const unsigned char* bytes,
                                                              std::size_t pos, std::size_t size,
                                                              std::uint16_t* offsets,
                                                              std::size_t count) {
    const std::size_t in_place = size >= kLookAhead ? size - kLookAhead + 1 : 0;
    unsigned char tail[2 * kLookAhead] = {};
    std::memcpy(tail, bytes + in_place, size - in_place);
    std::size_t kept = 0;
    std::size_t k = 0;
    const std::size_t in_place_end = in_place > pos ? in_place - pos : 0;
    for (; k < count && offsets[k] < in_place_end; ++k) {
        const std::uint16_t offset = offsets[k];
        offsets[kept] = offset;
        kept += may_read_at(bytes + pos + offset);
    }
    for (; k < count; ++k) {
        const std::uint16_t offset = offsets[k];
        offsets[kept] = offset;
        kept += may_read_at(tail + (pos + offset - in_place));
    }
    return kept;
}

// Lists in `offsets` the offsets from pos of the line starts of the chunk at pos (kChunkSize
// bytes, or up to the end of the text) that may be read, in order; `newlines` holds its line
// feeds. Returns how many.
std::size_t read_starts(const unsigned char* bytes, std::size_t pos, std::size_t size,
                        const std::uint64_t* newlines, std::uint16_t* offsets) {
    const std::size_t length = std::min(size - pos, LineStarts::kChunkSize);
    const std::size_t words = (length + 63) / 64;
    // Every line start of the chunk, in order: after each "\n", and at the chunk's start when
    // the byte before it is one. Two offsets are written for each word whatever it holds, so
    // that only a word with more than two lines takes a branch of its own; how many lines a word
    // holds follows no pattern a predictor could learn.
    std::uint64_t carry = pos == 0 || bytes[pos - 1] == '\n' ? 1 : 0;
    std::size_t count = 0;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t starts = (newlines[w] << 1) | carry;
        carry = newlines[w] >> 63;
        if (64 * w + 64 > length) starts &= ~(~std::uint64_t{0} << (length - 64 * w));
        const auto base = static_cast<std::uint16_t>(64 * w);
        const auto found = static_cast<std::size_t>(std::popcount(starts));
        // The top bit keeps the count of zeros defined without a test; an offset written for a
        // line the word does not have is overwritten or never read.
        constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
        offsets[count] = static_cast<std::uint16_t>(base + std::countr_zero(starts | kTop));
        starts &= starts - 1;
        offsets[count + 1] = static_cast<std::uint16_t>(base + std::countr_zero(starts | kTop));
        starts &= starts - 1;
        for (std::size_t k = 2; k < found; ++k) {
            offsets[count + k] = static_cast<std::uint16_t>(base + std::countr_zero(starts));
            starts &= starts - 1;
        }
        count += found;
    }

    // Then each is tested, and the ones to read are kept.
    return keep_starts_to_read(bytes, pos, size, offsets, count);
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
#if defined(VORLEN_LINE_STARTS_VECTOR)
    if (width_ == VectorWidth::avx2 && processor_has_feature(CpuFeature::bmi)) {
        // The words whose bytes and look-ahead all lie in the text are read in place; the last
        // one or two through a copy padded with zeros, which are no line feeds and begin no
        // line that is read.
        const std::size_t readable = size - pos;
        const std::size_t in_place =
            readable >= 64 + kPassLookAhead
                ? std::min(full, (readable - 64 - kPassLookAhead) / 64 + 1)
                : 0;
        std::uint64_t carry = pos == 0 || bytes[pos - 1] == '\n' ? 1 : 0;
        std::size_t count =
            line_words_avx2(bytes + pos, 0, in_place, length, newlines_, carry, offsets_, 0);
        if (in_place < words) {
            alignas(32) unsigned char last[3 * 64] = {};
            const std::size_t from = 64 * in_place;
            std::memcpy(last, bytes + pos + from,
                        std::min(readable - from, 64 * (words - in_place) + kPassLookAhead));
            count = line_words_avx2(last, in_place, words, length, newlines_, carry, offsets_,
                                    count);
            // Line feeds past the chunk belong to the next one.
            if (length % 64 != 0) newlines_[words - 1] &= ~(~std::uint64_t{0} << (length % 64));
        }
        // Then each listed start is tested, and the ones to read are kept.
        read_count_ = keep_starts_to_read(bytes, pos, size, offsets_, count);
        next_read_ = 0;
        return;
    }
#endif
    newline_words(bytes + pos, full, newlines_, width_);
    if (full < words) {
        // The last bytes are copied into zeros, which are no line feeds.
        alignas(32) unsigned char last[64] = {};
        std::memcpy(last, bytes + pos + 64 * full, length - 64 * full);
        newline_words(last, 1, newlines_ + full, width_);
    }

    read_count_ = read_starts(bytes, pos, size, newlines_, offsets_);
    next_read_ = 0;
}

}  // namespace vorlen
