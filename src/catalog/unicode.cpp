#include "catalog/unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorlen {
namespace {

// Decodes the code point at offset i; returns a negative value for an invalid sequence and
// advances i past the bytes consumed either way.
UChar32 next_code_point(std::string_view text, int32_t& i) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    return c;
}

UChar32 previous_code_point(std::string_view text, int32_t& i) {
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, i, c);
    return c;
}

void append_utf8(std::string& out, UChar32 c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, c);
    out.append(buffer, static_cast<std::size_t>(length));
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The offset of the first byte at or after i that is not ASCII, or size. Text here is
// mostly ASCII, so whole blocks are tested at once: sixteen bytes where SSE2 is there, eight
// bytes otherwise.
std::size_t skip_ascii(const unsigned char* bytes, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
    while (i + 16 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto high_bits = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high_bits != 0) return i + static_cast<std::size_t>(std::countr_zero(high_bits));
        i += 16;
    }
#endif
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

}  // namespace

bool is_unicode_space(char32_t code_point) {
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

// Desktop entries and stylesheets are mostly ASCII with runs of translated text: ASCII is skipped
// in blocks, and a run of other characters is checked one after another before going back to
// the block test.
bool is_valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (;;) {
        i = skip_ascii(bytes, i, size);
        if (i == size) return true;
        do {
            const unsigned char lead = bytes[i];
            if (lead < 0xE0) {
                // C0 and C1 would only start overlong forms; 80 to BF continue, never start.
                if (lead < 0xC2 || size - i < 2 || !is_continuation(bytes[i + 1])) return false;
                i += 2;
            } else if (lead < 0xF0) {
                if (size - i < 3) return false;
                // After E0 only A0 to BF (no overlongs), after ED only 80 to 9F (no surrogates).
                const unsigned char second = bytes[i + 1];
                const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
                const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
                if (second < low || second > high || !is_continuation(bytes[i + 2])) return false;
                i += 3;
            } else {
                if (lead > 0xF4 || size - i < 4) return false;
                // After F0 only 90 to BF (no overlongs), after F4 only 80 to 8F (up to U+10FFFF).
                const unsigned char second = bytes[i + 1];
                const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
                const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
                if (second < low || second > high || !is_continuation(bytes[i + 2]) ||
                    !is_continuation(bytes[i + 3])) {
                    return false;
                }
                i += 4;
            }
        } while (i < size && bytes[i] >= 0x80);
    }
}

std::string_view trim_unicode_space(std::string_view text) {
    int32_t begin = 0;
    const auto size = static_cast<int32_t>(text.size());
    while (begin < size) {
        int32_t next = begin;
        const UChar32 c = next_code_point(text, next);
        if (c < 0 || !is_unicode_space(static_cast<char32_t>(c))) break;
        begin = next;
    }
    int32_t end = size;
    while (end > begin) {
        int32_t previous = end;
        const UChar32 c = previous_code_point(text, previous);
        if (c < 0 || previous < begin || !is_unicode_space(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto size = static_cast<int32_t>(text.size());
    int32_t i = 0;
    // Runs of valid text go through ICU's full lower-casing at once (it needs context for
    // the final sigma); invalid bytes are copied unchanged between the runs.
    std::vector<UChar> utf16;
    std::vector<UChar> lowered;
    while (i < size) {
        const int32_t run_start = i;
        int32_t run_end = i;
        while (run_end < size) {
            int32_t next = run_end;
            if (next_code_point(text, next) < 0) break;
            run_end = next;
        }
        if (run_end > run_start) {
            const std::string_view run = text.substr(static_cast<std::size_t>(run_start),
                                                     static_cast<std::size_t>(run_end - run_start));
            bool ascii = true;
            for (char c : run) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii) {
                for (char c : run)
                    out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
            } else {
                UErrorCode status = U_ZERO_ERROR;
                int32_t length16 = 0;
                utf16.resize(run.size() + 1);
                u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length16,
                              run.data(), static_cast<int32_t>(run.size()), &status);
                lowered.resize(static_cast<std::size_t>(length16) * 3 + 1);
                status = U_ZERO_ERROR;
                const int32_t lowered_length =
                    u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), utf16.data(),
                                 length16, "", &status);
                int32_t j = 0;
                while (j < lowered_length) {
                    UChar32 c;
                    U16_NEXT(lowered.data(), j, lowered_length, c);
                    append_utf8(out, c);
                }
            }
        }
        i = run_end;
        if (i < size) {
            int32_t next = i;
            next_code_point(text, next);
            out.append(
                text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(next - i)));
            i = next;
        }
    }
    return out;
}

std::string_view take_line(std::string_view& text) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string replace_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto size = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < size) {
        const int32_t start = i;
        const UChar32 c = next_code_point(bytes, i);
        if (c < 0) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

}  // namespace vorlen
