#include "catalog/unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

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

}  // namespace

bool is_unicode_space(char32_t code_point) {
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

bool is_valid_utf8(std::string_view bytes) {
    int32_t i = 0;
    const auto size = static_cast<int32_t>(bytes.size());
    if (bytes.size() != static_cast<std::size_t>(size)) return false;
    while (i < size) {
        if (next_code_point(bytes, i) < 0) return false;
    }
    return true;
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
                for (char c : run) out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
            } else {
                UErrorCode status = U_ZERO_ERROR;
                int32_t length16 = 0;
                utf16.resize(run.size() + 1);
                u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length16, run.data(),
                              static_cast<int32_t>(run.size()), &status);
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
            out.append(text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(next - i)));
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
            out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

}  // namespace vorlen
