// Writes the Unicode tables the program carries in place of ICU: White_Space, Cased,
// Case_Ignorable and the non-spacing marks (general category Mn) as ranges of code points, every
// code point's full lower-case mapping in the root locale where it differs from the code point,
// and the canonical decomposition without its non-spacing marks of every code point whose
// decomposition holds such a mark. ICU answers here, at build time, so the
// tables are those of the ICU the tests compare them with.
//
//     vorlen_unicode_tables OUT_FILE

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <vector>

namespace {

constexpr UChar32 kLast = 0x10FFFF;

bool is_surrogate(UChar32 c) { return c >= 0xD800 && c <= 0xDFFF; }

template <typename Test>
void write_ranges_where(std::FILE* out, const char* name, Test test) {
    std::fprintf(out, "inline constexpr CodeRange %s[] = {\n", name);
    UChar32 c = 0;
    while (c <= kLast) {
        if (!test(c)) {
            ++c;
            continue;
        }
        const UChar32 first = c;
        while (c + 1 <= kLast && test(c + 1)) ++c;
        std::fprintf(out, "    {0x%04X, 0x%04X},\n", static_cast<unsigned>(first),
                     static_cast<unsigned>(c));
        ++c;
    }
    std::fprintf(out, "};\n\n");
}

void write_ranges(std::FILE* out, const char* name, UProperty property) {
    write_ranges_where(out, name,
                       [property](UChar32 c) { return u_hasBinaryProperty(c, property); });
}

bool is_nonspacing_mark(UChar32 c) { return u_charType(c) == U_NON_SPACING_MARK; }

// The canonical decomposition of one code point with its non-spacing marks left out; false when
// ICU fails. `had_mark` tells whether any was left out.
bool without_marks(const UNormalizer2* nfd, UChar32 c, std::vector<UChar32>& out, bool& had_mark) {
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, c);
    UChar decomposed[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t decomposed_length =
        unorm2_normalize(nfd, source, length, decomposed, 32, &status);
    if (U_FAILURE(status)) return false;
    out.clear();
    had_mark = false;
    int32_t i = 0;
    while (i < decomposed_length) {
        UChar32 code_point;
        U16_NEXT(decomposed, i, decomposed_length, code_point);
        if (is_nonspacing_mark(code_point)) {
            had_mark = true;
        } else {
            out.push_back(code_point);
        }
    }
    return true;
}

// The lower-case form of one code point on its own; false when ICU fails.
bool lower_of(UChar32 c, std::vector<UChar32>& out) {
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, c);
    UChar lowered[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t lowered_length = u_strToLower(lowered, 16, source, length, "", &status);
    if (U_FAILURE(status)) return false;
    out.clear();
    int32_t i = 0;
    while (i < lowered_length) {
        UChar32 code_point;
        U16_NEXT(lowered, i, lowered_length, code_point);
        out.push_back(code_point);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlen_unicode_tables OUT_FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Written by vorlen_unicode_tables from ICU %s (Unicode %s). Do not edit.\n\n",
                 U_ICU_VERSION, U_UNICODE_VERSION);
    write_ranges(out, "kWhiteSpace", UCHAR_WHITE_SPACE);
    write_ranges(out, "kCased", UCHAR_CASED);
    write_ranges(out, "kCaseIgnorable", UCHAR_CASE_IGNORABLE);

    std::fprintf(out, "inline constexpr CodeMapping kLowerMappings[] = {\n");
    std::vector<UChar32> lowered;
    for (UChar32 c = 0x80; c <= kLast; ++c) {
        if (is_surrogate(c)) continue;
        if (!lower_of(c, lowered)) {
            std::fprintf(stderr, "vorlen_unicode_tables: ICU cannot lower-case U+%04X\n",
                         static_cast<unsigned>(c));
            return 1;
        }
        if (lowered.size() == 1 && lowered[0] == c) continue;
        if (lowered.size() > 3) {
            std::fprintf(stderr, "vorlen_unicode_tables: U+%04X lower-cases to %zu characters\n",
                         static_cast<unsigned>(c), lowered.size());
            return 1;
        }
        std::fprintf(out, "    {0x%04X, %zu, {", static_cast<unsigned>(c), lowered.size());
        for (std::size_t k = 0; k < 3; ++k) {
            std::fprintf(out, "%s0x%04X", k == 0 ? "" : ", ",
                         static_cast<unsigned>(k < lowered.size() ? lowered[k] : 0));
        }
        std::fprintf(out, "}},\n");
    }
    std::fprintf(out, "};\n\n");

    // Characters that are a base and marks: the base alone. A non-spacing mark on its own is in
    // kNonspacingMarks instead.
    write_ranges_where(out, "kNonspacingMarks", is_nonspacing_mark);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "vorlen_unicode_tables: ICU has no NFD normaliser\n");
        return 1;
    }
    std::fprintf(out, "inline constexpr CodeMapping kMarkFreeMappings[] = {\n");
    std::vector<UChar32> bare;
    for (UChar32 c = 0x80; c <= kLast; ++c) {
        if (is_surrogate(c) || is_nonspacing_mark(c)) continue;
        bool had_mark = false;
        if (!without_marks(nfd, c, bare, had_mark)) {
            std::fprintf(stderr, "vorlen_unicode_tables: ICU cannot decompose U+%04X\n",
                         static_cast<unsigned>(c));
            return 1;
        }
        if (!had_mark) continue;
        if (bare.size() > 3) {
            std::fprintf(stderr, "vorlen_unicode_tables: U+%04X keeps %zu characters\n",
                         static_cast<unsigned>(c), bare.size());
            return 1;
        }
        std::fprintf(out, "    {0x%04X, %zu, {", static_cast<unsigned>(c), bare.size());
        for (std::size_t k = 0; k < 3; ++k) {
            std::fprintf(out, "%s0x%04X", k == 0 ? "" : ", ",
                         static_cast<unsigned>(k < bare.size() ? bare[k] : 0));
        }
        std::fprintf(out, "}},\n");
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
