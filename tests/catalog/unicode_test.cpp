#include "catalog/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlen {
namespace {

TEST(Unicode, ValidUtf8) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("plain ascii"));
    EXPECT_TRUE(is_valid_utf8("Reprodutor de v\xC3\xAD" "deo \xE2\x86\x92 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "ok\x80"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(bad)));
        EXPECT_FALSE(is_valid_utf8(bad));
    }
    EXPECT_TRUE(is_valid_utf8(std::string("a\0b", 3)));
}

TEST(Unicode, TrimRemovesUnicodeWhiteSpaceOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n\v\fx\n", "x"},
        {"\xC2\xA0" "x\xE2\x80\x83", "x"},          // no-break space, em space
        {"\xE3\x80\x80x\xC2\x85", "x"},             // ideographic space, next line
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},         // zero-width space is not White_Space
        {"   ", ""},
        {"", ""},
        {" \xFF x \xFF ", "\xFF x \xFF"},           // invalid bytes are never trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
        EXPECT_EQ(trim_unicode_space(c.in), c.out);
    }
}

TEST(Unicode, FullLowerCasing) {
    EXPECT_EQ(unicode_lower("GNOME Text Editor"), "gnome text editor");
    EXPECT_EQ(unicode_lower("ÁÉÍÓÚ ÇÃ"), "áéíóú çã");
    EXPECT_EQ(unicode_lower("\xC4\xB0"), "i\xCC\x87");  // İ lower-cases to i + combining dot
    EXPECT_EQ(unicode_lower("ΟΔΟΣ"), "οδος");           // final sigma in context
    EXPECT_EQ(unicode_lower("A\xFF" "B"), "a\xFF" "b");
}

TEST(Unicode, NonspacingMarksAreRemovedAndBasesKept) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Éditeur de texte", "Editeur de texte"},
        {"ação çedilha ñ ü", "acao cedilha n u"},
        {"e\xCC\x81", "e"},                // e + combining acute
        {"\xC7\xBA", "A"},                 // Ǻ: A with ring above and acute
        {"Алакритти", "Алакритти"},        // no marks
        {"Йогурт й", "Иогурт и"},          // Cyrillic short i: и + breve
        {"ø ł æ ß", "ø ł æ ß"},            // letters of their own, not marked ones
        {"\xE1\x84\x80", "\xE1\x84\x80"},  // a Hangul jamo stays
        {"\xEA\xB0\x80", "\xEA\xB0\x80"},  // a Hangul syllable stays composed
        {"caf\xC3\xA9\xFF", "cafe\xFF"},   // invalid bytes are kept
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(remove_nonspacing_marks(c.in), c.out);
    }
}

TEST(Unicode, ReplaceInvalidUtf8) {
    EXPECT_EQ(replace_invalid_utf8("ok"), "ok");
    EXPECT_EQ(replace_invalid_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(replace_invalid_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

TEST(Unicode, TakeLineSplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\r\n\n", {"a\r", ""}},
        {"last\r", {"last\r"}},
        {"\n", {""}},
        {"x\ry\n", {"x\ry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::string_view rest = c.text;
        std::vector<std::string_view> lines;
        while (!rest.empty()) lines.push_back(take_line(rest));
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace vorlen
