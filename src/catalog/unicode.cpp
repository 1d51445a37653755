#include "catalog/unicode.h"

// Sections: the property tables; white space; lower-casing; marks; line and repair helpers.
//
// The tables are written at build time from ICU (see unicode_tables_gen.cpp), so the program
// answers as ICU does without loading it: ICU and the C++ library it needs cost a command such
// as `get` about nine tenths of its start-up. The tests compare every code point with ICU.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "catalog/utf8.h"

namespace vorlen {
namespace {

// ---- The property tables ------------------------------------------------------------------

struct CodeRange {
    char32_t first;
    char32_t last;
};

// A code point and what it becomes: its lower case, or its decomposition without marks.
struct CodeMapping {
    char32_t from;
    std::uint8_t length;
    char32_t to[3];
};

#include "catalog/unicode_tables.inc"

bool in_ranges(std::span<const CodeRange> ranges, char32_t c) {
    const auto it = std::upper_bound(
        ranges.begin(), ranges.end(), c,
        [](char32_t value, const CodeRange& range) { return value < range.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

const CodeMapping* find_mapping(std::span<const CodeMapping> mappings, char32_t c) {
    const auto it = std::lower_bound(
        mappings.begin(), mappings.end(), c,
        [](const CodeMapping& mapping, char32_t value) { return mapping.from < value; });
    return it != mappings.end() && it->from == c ? &*it : nullptr;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// ---- White space --------------------------------------------------------------------------

// The length of the white-space character that ends the text, or 0. Only a whole, well-formed
// character counts, so invalid bytes are never taken for white space.
std::size_t white_space_before(std::string_view text) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        std::size_t i = text.size() - length;
        const char32_t c = decode_utf8(text, i);
        if (c != kInvalidCodePoint && i == text.size()) return is_unicode_space(c) ? length : 0;
    }
    return 0;
}

// ---- Lower-casing -------------------------------------------------------------------------

bool is_case_ignorable(char32_t c) { return in_ranges(kCaseIgnorable, c); }
bool is_cased(char32_t c) { return in_ranges(kCased, c); }

// Whether a cased letter comes next in that direction, past case-ignorable characters: the
// context of the Final_Sigma condition. A character that is both counts as ignorable.
bool cased_letter_beside(const std::vector<char32_t>& run, std::size_t at, bool forward) {
    std::size_t i = at;
    for (;;) {
        if (forward) {
            if (++i >= run.size()) return false;
        } else {
            if (i == 0) return false;
            --i;
        }
        const char32_t c = run[i];
        if (is_case_ignorable(c)) continue;
        return is_cased(c);
    }
}

void append_lowered_run(std::string& out, const std::vector<char32_t>& run) {
    for (std::size_t k = 0; k < run.size(); ++k) {
        const char32_t c = run[k];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            continue;
        }
        // GREEK CAPITAL LETTER SIGMA ends a word as the final form.
        if (c == 0x3A3 && !cased_letter_beside(run, k, true) &&
            cased_letter_beside(run, k, false)) {
            append_utf8(out, 0x3C2);
            continue;
        }
        const CodeMapping* mapping = find_mapping(kLowerMappings, c);
        if (mapping == nullptr) {
            append_utf8(out, c);
            continue;
        }
        for (std::size_t m = 0; m < mapping->length; ++m) append_utf8(out, mapping->to[m]);
    }
}

}  // namespace

bool is_unicode_space(char32_t code_point) {
    if (code_point < 0x80) return code_point == ' ' || (code_point >= '\t' && code_point <= '\r');
    return in_ranges(kWhiteSpace, code_point);
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        const char32_t c = decode_utf8(text, next);
        if (c == kInvalidCodePoint || !is_unicode_space(c)) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = white_space_before(text.substr(begin, end - begin));
        if (length == 0) break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
}

std::string unicode_lower(std::string_view text) {
    // Text in ASCII (ids, most names, locale names) needs no decoding: no ASCII letter's lower
    // case depends on its neighbours, and none lowers to more than itself.
    if (is_ascii(text)) return ascii_lowered(text);
    std::string out;
    out.reserve(text.size());
    // Runs of valid text are lowered as a whole, since the final sigma needs its neighbours;
    // invalid bytes are copied unchanged between the runs and end the context.
    std::vector<char32_t> run;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = decode_utf8(text, i);
        if (c != kInvalidCodePoint) {
            run.push_back(c);
            continue;
        }
        append_lowered_run(out, run);
        run.clear();
        out.append(text.substr(start, i - start));
    }
    append_lowered_run(out, run);
    return out;
}

std::string remove_nonspacing_marks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = decode_utf8(text, i);
        if (c == kInvalidCodePoint || c < 0x80) {
            out.append(text.substr(start, i - start));
            continue;
        }
        if (in_ranges(kNonspacingMarks, c)) continue;
        const CodeMapping* mapping = find_mapping(kMarkFreeMappings, c);
        if (mapping == nullptr) {
            out.append(text.substr(start, i - start));
            continue;
        }
        for (std::size_t m = 0; m < mapping->length; ++m) append_utf8(out, mapping->to[m]);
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
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        if (decode_utf8(bytes, i) == kInvalidCodePoint) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(bytes.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace vorlen
