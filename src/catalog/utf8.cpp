#include "catalog/utf8.h"

// Sections: decoding one character; the scalar check; the sixteen-byte check; the
// thirty-two-byte check.
//
// Desktop entries are mostly ASCII with long runs of translations (Cyrillic, CJK, accented
// Latin): a third of their bytes or more are outside ASCII, so the check must be quick on
// multi-byte text too, not only skip ASCII. The vector check classifies every byte together
// with the one, two and three before it through three table look-ups, the way the published
// vectorised validators (Keiser and Lemire, "Validating UTF-8 In Less Than One Instruction Per
// Byte") do. It runs thirty-two bytes at a time where the processor has AVX2, sixteen where it
// has SSSE3. The sixteen-byte check leaves the tail shorter than a block to the scalar check;
// the thirty-two-byte one runs its tail through a copy padded with zeros.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORLEN_UTF8_VECTOR 1
#endif

#include <bit>
#include <cstdint>
#include <cstring>

#include "catalog/vector_width.h"

namespace vorlen {
namespace {

constexpr bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// ---- Decoding -----------------------------------------------------------------------------

// The bounds of the byte after a lead byte: they rule out overlong forms (after E0 and F0),
// surrogates (after ED) and code points past U+10FFFF (after F4).
struct LeadInfo {
    std::uint8_t trail_count;  // 0 for a byte that cannot start a sequence
    std::uint8_t low;
    std::uint8_t high;
};

constexpr LeadInfo lead_info(std::uint8_t lead) {
    if (lead < 0xC2) return {0, 0, 0};
    if (lead < 0xE0) return {1, 0x80, 0xBF};
    if (lead < 0xF0)
        return {2, static_cast<std::uint8_t>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<std::uint8_t>(lead == 0xED ? 0x9F : 0xBF)};
    if (lead < 0xF5)
        return {3, static_cast<std::uint8_t>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<std::uint8_t>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

// The offset of the first byte at or after i that is not ASCII, or size.
std::size_t skip_ascii(const std::uint8_t* bytes, std::size_t i, std::size_t size) {
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const std::uint64_t high_bits = word & 0x8080808080808080ULL;
        if (high_bits != 0) {
            // The first byte in memory order with its high bit set.
            const int bit = std::endian::native == std::endian::little
                                ? std::countr_zero(high_bits)
                                : std::countl_zero(high_bits);
            return i + static_cast<std::size_t>(bit / 8);
        }
        i += 8;
    }
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

// ---- The scalar check ---------------------------------------------------------------------

bool valid_from(const std::uint8_t* bytes, std::size_t i, std::size_t size) {
    for (;;) {
        i = skip_ascii(bytes, i, size);
        if (i == size) return true;
        do {
            const LeadInfo info = lead_info(bytes[i]);
            if (info.trail_count == 0 || size - i <= info.trail_count) return false;
            const std::uint8_t second = bytes[i + 1];
            if (second < info.low || second > info.high) return false;
            for (std::size_t k = 2; k <= info.trail_count; ++k) {
                if (!is_continuation(bytes[i + k])) return false;
            }
            i += 1 + info.trail_count;
        } while (i < size && bytes[i] >= 0x80);
    }
}

// ---- The sixteen-byte check ---------------------------------------------------------------

#if defined(VORLEN_UTF8_VECTOR)

// Each bit names one kind of error; a byte pair shows an error when all three look-ups (the high
// and low half of the earlier byte, the high half of the later one) agree on a bit.
constexpr std::uint8_t kTooShort = 1 << 0;      // a lead or ASCII byte where a continuation is due
constexpr std::uint8_t kTooLong = 1 << 1;       // a continuation after ASCII
constexpr std::uint8_t kOverlong3 = 1 << 2;     // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;      // F4 90..BF, F5..FF 90..BF
constexpr std::uint8_t kSurrogate = 1 << 4;     // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;     // C0, C1 before a continuation
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr std::uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr std::uint8_t kTwoContinuations = 1 << 7;
// Errors that do not depend on the earlier byte's low half.
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;


// The three tables, one entry for each value of a half byte.
constexpr std::uint8_t kAnyContinuation = kTooLong | kOverlong2 | kTwoContinuations;
constexpr std::uint8_t kBig = kCarry | kTooLarge | kTooLarge1000;
alignas(16) constexpr std::uint8_t kByte1High[16] = {
    // 0xxx: ASCII
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    // 10xx: a continuation
    kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
    // 1100, 1101: a two-byte lead
    kTooShort | kOverlong2, kTooShort,
    // 1110: a three-byte lead
    kTooShort | kOverlong3 | kSurrogate,
    // 1111: a four-byte lead, or worse
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr std::uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kBig,
    kBig,
    kBig,
    kBig,
    kBig,
    kBig,
    kBig,
    kBig,
    kBig | kSurrogate,
    kBig,
    kBig};
alignas(16) constexpr std::uint8_t kByte2High[16] = {
    // 0xxx: ASCII
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    // 1000, 1001, 101x: continuations
    kAnyContinuation | kOverlong3 | kTooLarge1000 | kOverlong4,
    kAnyContinuation | kOverlong3 | kTooLarge,
    kAnyContinuation | kSurrogate | kTooLarge,
    kAnyContinuation | kSurrogate | kTooLarge,
    // 11xx: leads
    kTooShort, kTooShort, kTooShort, kTooShort};

__attribute__((target("ssse3"))) inline __m128i table_128(const std::uint8_t (&table)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

__attribute__((target("ssse3"))) inline __m128i high_nibbles(__m128i bytes) {
    return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

// The block shifted by n bytes towards its end, with the last n bytes of the block before
// filling the start: the byte n places before each byte.
template <int N>
__attribute__((target("ssse3"))) inline __m128i before(__m128i block, __m128i previous) {
    return _mm_alignr_epi8(block, previous, 16 - N);
}

__attribute__((target("ssse3"))) __m128i block_errors(__m128i block, __m128i previous) {
    const __m128i prev1 = before<1>(block, previous);
    const __m128i byte_1_high = _mm_shuffle_epi8(table_128(kByte1High), high_nibbles(prev1));
    const __m128i byte_1_low =
        _mm_shuffle_epi8(table_128(kByte1Low), _mm_and_si128(prev1, _mm_set1_epi8(0x0F)));
    const __m128i byte_2_high = _mm_shuffle_epi8(table_128(kByte2High), high_nibbles(block));
    const __m128i special = _mm_and_si128(_mm_and_si128(byte_1_high, byte_1_low), byte_2_high);

    // Two continuations in a row are right only as the third or fourth byte of a sequence: two
    // bytes after a lead of E0 or more, or three after one of F0 or more. Subtracting with
    // saturation leaves the high bit set exactly there.
    const __m128i third = _mm_subs_epu8(before<2>(block, previous), _mm_set1_epi8(0xE0 - 0x80));
    const __m128i fourth = _mm_subs_epu8(before<3>(block, previous), _mm_set1_epi8(0xF0 - 0x80));
    const __m128i expected =
        _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(expected, special);
}

__attribute__((target("ssse3"))) inline __m128i load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The blocks checked every byte of [0, end) against the bytes before it, but a sequence that
// starts in the last three bytes before end may run past it. The scalar check goes on from the
// last lead byte there, if any, else from end.
bool valid_after_blocks(const std::uint8_t* bytes, std::size_t end, std::size_t size) {
    std::size_t start = end;
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        if (bytes[end - back] >= 0xC0) {
            start = end - back;
            break;
        }
        if (bytes[end - back] < 0x80) break;
    }
    return valid_from(bytes, start, size);
}

__attribute__((target("ssse3"))) bool valid_sse(const std::uint8_t* bytes, std::size_t size) {
    __m128i previous = _mm_setzero_si128();
    __m128i errors = _mm_setzero_si128();
    // Whether the last four blocks were ASCII, so that no sequence waits for its continuations.
    bool previous_ascii = true;
    std::size_t i = 0;
    // Four blocks at a time share one test for ASCII, which a run of plain text skips on.
    for (; i + 64 <= size; i += 64) {
        const __m128i a = load(bytes + i);
        const __m128i b = load(bytes + i + 16);
        const __m128i c = load(bytes + i + 32);
        const __m128i d = load(bytes + i + 48);
        const bool ascii =
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0;
        if (!ascii || !previous_ascii) {
            errors = _mm_or_si128(errors, block_errors(a, previous));
            errors = _mm_or_si128(errors, block_errors(b, a));
            errors = _mm_or_si128(errors, block_errors(c, b));
            errors = _mm_or_si128(errors, block_errors(d, c));
        }
        previous = d;
        previous_ascii = ascii;
    }
    for (; i + 16 <= size; i += 16) {
        const __m128i block = load(bytes + i);
        errors = _mm_or_si128(errors, block_errors(block, previous));
        previous = block;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) != 0xFFFF) return false;
    return valid_after_blocks(bytes, i, size);
}

// ---- The thirty-two-byte check ------------------------------------------------------------

// The same look-ups on two lanes of sixteen bytes: the byte shuffle works within each lane, so
// every table is there twice. The loop works on 64 bytes at a time, keeps the last block in a
// register to find the bytes before the next one, and gathers errors in one register that is
// tested once at the end.

struct Avx2Tables {
    __m256i byte_1_high;
    __m256i byte_1_low;
    __m256i byte_2_high;
    // The largest value each byte may hold at the end of a text: a lead byte in the last three
    // places still waits for its continuations.
    __m256i last_max;
};

__attribute__((target("avx2"))) inline __m256i table_256(const std::uint8_t (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) inline __m256i high_nibbles_256(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// The block shifted by n bytes towards its end, with the last n bytes of the block before
// filling the start: the byte n places before each byte. The permute puts the upper lane of the
// block before beside the lower lane of this one, which is what each lane's byte shift needs.
template <int N>
__attribute__((target("avx2"))) inline __m256i before_256(__m256i block, __m256i previous) {
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - N);
}

__attribute__((target("avx2"))) inline __m256i block_errors_256(const Avx2Tables& tables,
                                                                __m256i block, __m256i previous) {
    const __m256i prev1 = before_256<1>(block, previous);
    const __m256i byte_1_high = _mm256_shuffle_epi8(tables.byte_1_high, high_nibbles_256(prev1));
    const __m256i byte_1_low = _mm256_shuffle_epi8(
        tables.byte_1_low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const __m256i byte_2_high = _mm256_shuffle_epi8(tables.byte_2_high, high_nibbles_256(block));
    const __m256i special =
        _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low), byte_2_high);
    const __m256i third =
        _mm256_subs_epu8(before_256<2>(block, previous), _mm256_set1_epi8(0xE0 - 0x80));
    const __m256i fourth =
        _mm256_subs_epu8(before_256<3>(block, previous), _mm256_set1_epi8(0xF0 - 0x80));
    const __m256i expected = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                              _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(expected, special);
}

__attribute__((target("avx2"))) inline __m256i load_256(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The running state of the check between 64-byte steps.
struct Avx2State {
    __m256i previous;    // the last block
    __m256i incomplete;  // not zero when that block ends inside a sequence
    __m256i errors;
};

// One step of 64 bytes. Every step is checked in full, ASCII or not: a desktop file changes
// script from one translation to the next, so whether 64 bytes are all ASCII follows no pattern
// a branch predictor could learn, and a mispredicted skip costs more than the check it spares.
__attribute__((target("avx2"))) inline void step_avx2(const Avx2Tables& tables, Avx2State& state,
                                                      __m256i a, __m256i b) {
    state.errors = _mm256_or_si256(state.errors, block_errors_256(tables, a, state.previous));
    state.errors = _mm256_or_si256(state.errors, block_errors_256(tables, b, a));
    state.incomplete = _mm256_subs_epu8(b, tables.last_max);
    state.previous = b;
}

__attribute__((target("avx2"))) bool valid_avx2(const std::uint8_t* bytes, std::size_t size) {
    const Avx2Tables tables{
        table_256(kByte1High), table_256(kByte1Low), table_256(kByte2High),
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                         static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1))};
    Avx2State state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        step_avx2(tables, state, load_256(bytes + i), load_256(bytes + i + 32));
    }
    // The tail goes through the same step from a copy padded with zeros: a sequence cut by the
    // end of the text meets an ASCII byte where its continuation was due.
    if (i < size) {
        alignas(32) std::uint8_t tail[64] = {};
        std::memcpy(tail, bytes + i, size - i);
        step_avx2(tables, state, load_256(tail), load_256(tail + 32));
    }
    state.errors = _mm256_or_si256(state.errors, state.incomplete);
    return _mm256_testz_si256(state.errors, state.errors);
}

#endif

}  // namespace

bool is_valid_utf8_scalar(std::string_view text) {
    return valid_from(reinterpret_cast<const std::uint8_t*>(text.data()), 0, text.size());
}

bool is_valid_utf8(std::string_view text, VectorWidth width) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
#if defined(VORLEN_UTF8_VECTOR)
    // A text too short for the width's block goes to the next width down.
    if (width == VectorWidth::avx2 && text.size() >= 32) return valid_avx2(bytes, text.size());
    if (width != VectorWidth::scalar && text.size() >= 16) return valid_sse(bytes, text.size());
#else
    (void)width;
#endif
    return valid_from(bytes, 0, text.size());
}

bool is_valid_utf8(std::string_view text) { return is_valid_utf8(text, widest_vector_width()); }

char32_t decode_utf8(std::string_view text, std::size_t& i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::uint8_t lead = bytes[i++];
    if (lead < 0x80) return lead;
    const LeadInfo info = lead_info(lead);
    if (info.trail_count == 0) return kInvalidCodePoint;
    char32_t code_point = lead & (0x3F >> info.trail_count);
    for (std::size_t k = 0; k < info.trail_count; ++k) {
        if (i == text.size()) return kInvalidCodePoint;
        const std::uint8_t trail = bytes[i];
        const bool fits = k == 0 ? trail >= info.low && trail <= info.high : is_continuation(trail);
        if (!fits) return kInvalidCodePoint;
        code_point = (code_point << 6) | (trail & 0x3F);
        ++i;
    }
    return code_point;
}

}  // namespace vorlen
