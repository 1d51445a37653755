// The program's own UTF-8 check and decoder, and its Unicode tables, against ICU's answers.

#include "catalog/utf8.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "catalog/unicode.h"
#include "catalog/vector_width.h"
#include "catalog/vector_width_names.h"

namespace vorlen {
namespace {

// ---- ICU's answers --------------------------------------------------------------------------

bool icu_valid(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < size) {
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0) return false;
    }
    return true;
}

std::string icu_lower(std::string_view text) {
    std::string out;
    const auto size = static_cast<std::int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t i = 0;
    while (i < size) {
        std::int32_t end = i;
        for (;;) {
            if (end == size) break;
            std::int32_t next = end;
            UChar32 c;
            U8_NEXT(bytes, next, size, c);
            if (c < 0) break;
            end = next;
        }
        if (end > i) {
            std::vector<UChar> utf16(static_cast<std::size_t>(end - i) + 1);
            std::int32_t length16 = 0;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8(utf16.data(), static_cast<std::int32_t>(utf16.size()), &length16,
                          text.data() + i, end - i, &status);
            std::vector<UChar> lowered(static_cast<std::size_t>(length16) * 3 + 1);
            status = U_ZERO_ERROR;
            const std::int32_t lowered_length =
                u_strToLower(lowered.data(), static_cast<std::int32_t>(lowered.size()),
                             utf16.data(), length16, "", &status);
            EXPECT_TRUE(U_SUCCESS(status));
            std::string utf8(static_cast<std::size_t>(lowered_length) * 3 + 1, '\0');
            std::int32_t length8 = 0;
            status = U_ZERO_ERROR;
            u_strToUTF8(utf8.data(), static_cast<std::int32_t>(utf8.size()), &length8,
                        lowered.data(), lowered_length, &status);
            out.append(utf8.data(), static_cast<std::size_t>(length8));
        }
        i = end;
        if (i < size) {
            std::int32_t next = i;
            UChar32 c;
            U8_NEXT(bytes, next, size, c);
            out.append(
                text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(next - i)));
            i = next;
        }
    }
    return out;
}

std::string_view icu_trim(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < size) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, size, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        begin = next;
    }
    std::int32_t end = size;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || previous < begin || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string utf8_of(char32_t c) {
    std::string out(4, '\0');
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(out.data()), length, static_cast<UChar32>(c));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

// ---- Inputs ---------------------------------------------------------------------------------

// Every way a sequence can go wrong, and right forms at each edge of the ranges.
const std::vector<std::string>& fragments() {
    static const std::vector<std::string> list = {
        // well-formed, at the edges
        "a",
        "\x7F",
        "\xC2\x80",
        "\xDF\xBF",
        "\xE0\xA0\x80",
        "\xED\x9F\xBF",
        "\xEE\x80\x80",
        "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xF3\xBF\xBF\xBF",
        "\xC3\xA9",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xD0\x96",
        "\xE4\xB8\xAD",
        // lone continuations and bytes that never occur
        "\x80",
        "\xBF",
        "\xC0",
        "\xC1",
        "\xF5",
        "\xF8",
        "\xFE",
        "\xFF",
        // overlong forms
        "\xC0\xAF",
        "\xC1\xBF",
        "\xE0\x80\xAF",
        "\xE0\x9F\xBF",
        "\xF0\x80\x80\xAF",
        "\xF0\x8F\xBF\xBF",
        // surrogates
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\xED\xAF\xBF\xED\xB0\x80",
        // past U+10FFFF
        "\xF4\x90\x80\x80",
        "\xF4\xBF\xBF\xBF",
        "\xF5\x80\x80\x80",
        "\xF7\xBF\xBF\xBF",
        // truncated
        "\xC3",
        "\xE2",
        "\xE2\x82",
        "\xF0",
        "\xF0\x9F",
        "\xF0\x9F\x98",
        "\xF4\x8F\xBF",
        // too long: one continuation too many
        "\xC3\xA9\x80",
        "\xE2\x82\xAC\x80",
        "\xF0\x9F\x98\x80\x80",
        // a lead where a continuation is due
        "\xE2\xC3\xA9",
        "\xF0\x9F\xC3\xA9",
    };
    return list;
}

// A text made of ASCII runs, well-formed characters and the fragments above, cut anywhere.
std::string random_text(std::mt19937& random, std::size_t pieces) {
    const auto& list = fragments();
    std::string text;
    for (std::size_t k = 0; k < pieces; ++k) {
        const unsigned kind = random() % 8;
        if (kind < 3) {
            text.append(random() % 24, static_cast<char>('a' + random() % 26));
        } else if (kind < 6) {
            // a random well-formed character, any plane
            char32_t c;
            do {
                c = random() % 0x110000;
            } while (c >= 0xD800 && c <= 0xDFFF);
            text += utf8_of(c);
        } else {
            text += list[random() % list.size()];
        }
    }
    return text;
}

// ---- Validation -----------------------------------------------------------------------------

TEST(Utf8, EveryFragmentAgreesWithIcuAtEveryOffsetOfABlock) {
    // Each fragment sits at every position relative to the sixteen-byte blocks, inside ASCII,
    // inside multi-byte text, and at the very end of the text.
    for (const std::string& fragment : fragments()) {
        for (std::size_t before = 0; before < 40; ++before) {
            for (const char* filler : {"a", "\xC3\xA9"}) {
                std::string text;
                while (text.size() < before) text += filler;
                text += fragment;
                for (const std::string& tail : {std::string(), std::string(20, 'z'),
                                                std::string("\xD0\x96\xD0\x96\xD0\x96")}) {
                    const std::string whole = text + tail;
                    SCOPED_TRACE(hex(whole));
                    EXPECT_EQ(is_valid_utf8(whole), icu_valid(whole));
                    EXPECT_EQ(is_valid_utf8_scalar(whole), icu_valid(whole));
                }
            }
        }
    }
}

TEST(Utf8, RandomTextsAgreeWithIcu) {
    std::mt19937 random(11);
    std::size_t invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random_text(random, 1 + random() % 40);
        const bool expected = icu_valid(text);
        invalid += expected ? 0 : 1;
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(is_valid_utf8(text), expected);
        ASSERT_EQ(is_valid_utf8_scalar(text), expected);
    }
    // Both answers must have been tried often.
    EXPECT_GT(invalid, 2000u);
    EXPECT_LT(invalid, 18000u);
}

TEST(Utf8, RandomBytesAndSingleFlipsAgreeWithIcu) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 70, '\0');
        for (char& c : text) c = static_cast<char>(random());
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(is_valid_utf8(text), icu_valid(text));
    }
    // A long valid text with one byte changed: every position of a block catches it.
    std::string valid;
    while (valid.size() < 200)
        valid += "Navegador \xE2\x80\x94 \xD0\x91\xD1\x80\xE6\xB5\x8F \xF0\x9F\x98\x80";
    ASSERT_TRUE(is_valid_utf8(valid));
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (unsigned char b : {0x80u, 0xBFu, 0xC0u, 0xE0u, 0xEDu, 0xF0u, 0xF4u, 0xFFu, 0x41u}) {
            std::string text = valid;
            text[at] = static_cast<char>(b);
            SCOPED_TRACE(hex(text));
            ASSERT_EQ(is_valid_utf8(text), icu_valid(text));
        }
    }
}

// ---- Every width ----------------------------------------------------------------------------

// The check at one width, whatever the dispatch would pick on this processor; a width the
// processor lacks is skipped.
class Utf8AtWidth : public ::testing::TestWithParam<VectorWidth> {
  protected:
    void SetUp() override {
        if (!processor_has(GetParam())) GTEST_SKIP() << "the processor lacks this width";
    }
    [[nodiscard]] bool valid(std::string_view text) const {
        return is_valid_utf8(text, GetParam());
    }
};

TEST_P(Utf8AtWidth, EveryFragmentAgreesWithIcuAroundEveryBlockEdge) {
    // Each fragment starts at every offset up to past two 64-byte rounds, so it straddles every
    // edge of the 16- and 32-byte blocks and of the rounds of blocks that share an ASCII test, in
    // ASCII, in multi-byte text, and ends the text or is followed by tails that end in a block
    // or in the scalar rest.
    for (const std::string& fragment : fragments()) {
        for (std::size_t before = 0; before < 140; ++before) {
            for (const char* filler : {"a", "\xC3\xA9", "\xE6\xB5\x8F"}) {
                std::string text;
                while (text.size() < before) text += filler;
                text.resize(before, 'a');
                text += fragment;
                for (const std::string& tail :
                     {std::string(), std::string(1, 'z'), std::string(20, 'z'),
                      std::string(70, 'z'), std::string("\xD0\x96\xD0\x96\xD0\x96")}) {
                    const std::string whole = text + tail;
                    SCOPED_TRACE(hex(whole));
                    ASSERT_EQ(valid(whole), icu_valid(whole));
                }
            }
        }
    }
}

TEST_P(Utf8AtWidth, RandomTextsAgreeWithIcu) {
    std::mt19937 random(23);
    std::size_t invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        // Long well-formed runs of ASCII and characters of every plane, with a few pieces of
        // random text (which may be broken) between them, so that texts of several blocks are
        // valid about as often as not.
        std::string text;
        const unsigned runs = 1 + random() % 6;
        for (unsigned k = 0; k < runs; ++k) {
            const unsigned characters = random() % 30;
            for (unsigned c = 0; c < characters; ++c) {
                if (random() % 2 == 0) {
                    text += static_cast<char>(' ' + random() % 95);
                    continue;
                }
                char32_t code_point;
                do {
                    code_point = random() % 0x110000;
                } while (code_point >= 0xD800 && code_point <= 0xDFFF);
                text += utf8_of(code_point);
            }
            if (random() % 5 == 0) text += random_text(random, 1);
        }
        const bool expected = icu_valid(text);
        invalid += expected ? 0 : 1;
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(valid(text), expected);
    }
    // Both answers must have been tried often.
    EXPECT_GT(invalid, 2000u);
    EXPECT_LT(invalid, 18000u);
}

TEST_P(Utf8AtWidth, OneChangedByteIsCaughtAtEveryOffset) {
    // Valid texts of every length around the block sizes, mostly ASCII (so that rounds of
    // blocks are skipped) or mostly multi-byte, with one byte changed anywhere, the tail
    // included.
    const std::string multi = "Navegador \xE2\x80\x94 \xD0\x91\xD1\x80\xE6\xB5\x8F \xF0\x9F\x98\x80";
    for (const bool ascii : {true, false}) {
        std::string valid_text;
        while (valid_text.size() < 200) {
            valid_text += ascii ? std::string(50, 'x') + "\xC3\xA9" : multi;
        }
        ASSERT_TRUE(valid(valid_text));
        for (std::size_t length : {31u, 32u, 33u, 63u, 64u, 65u, 96u, 127u, 128u, 129u, 200u}) {
            std::string base = valid_text.substr(0, length);
            // A cut character at the end would make the text invalid already.
            while (!icu_valid(base)) base.pop_back();
            for (std::size_t at = 0; at < base.size(); ++at) {
                for (unsigned char b : {0x80u, 0xBFu, 0xC0u, 0xC3u, 0xE0u, 0xEDu, 0xF0u, 0xF4u,
                                        0xFFu, 0x41u}) {
                    std::string text = base;
                    text[at] = static_cast<char>(b);
                    SCOPED_TRACE(hex(text));
                    ASSERT_EQ(valid(text), icu_valid(text));
                }
            }
        }
    }
}

TEST_P(Utf8AtWidth, RandomBytesAgreeWithIcu) {
    std::mt19937 random(29);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 140, '\0');
        // Mostly bytes outside ASCII, or mostly ASCII with a few outside.
        const bool sparse = random() % 2 == 0;
        for (char& c : text) {
            c = static_cast<char>(sparse && random() % 8 != 0 ? random() % 0x80 : random());
        }
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(valid(text), icu_valid(text));
    }
}

TEST_P(Utf8AtWidth, ASequenceCutByTheEndIsCaughtAtEveryLength) {
    // Valid multi-byte text of every length up to past three 64-byte rounds, then the first one,
    // two or three bytes of a longer character: the text ends inside it, in a whole round or in
    // the rest shorter than one.
    const std::vector<std::string> characters = {"\xC3\xA9", "\xE6\xB5\x8F",
                                                 "\xF0\x9F\x98\x80"};
    for (std::size_t length = 0; length < 200; ++length) {
        std::string body;
        while (body.size() < length) body += "\xD0\x96";
        body.resize(length, 'a');
        if (!icu_valid(body)) body.back() = 'a';
        ASSERT_TRUE(valid(body)) << hex(body);
        for (const std::string& character : characters) {
            for (std::size_t cut = 1; cut < character.size(); ++cut) {
                const std::string text = body + character.substr(0, cut);
                SCOPED_TRACE(hex(text));
                ASSERT_FALSE(valid(text));
                ASSERT_TRUE(valid(body + character));
            }
        }
    }
}

TEST_P(Utf8AtWidth, RoundsOfAsciiBetweenMultiByteTextKeepTheAnswer) {
    // Multi-byte text that ends at every offset, complete or inside a character, then one to
    // three rounds of plain ASCII, which the wide checks pass over, then a fragment: a character
    // cut before the ASCII must be caught, and a stray continuation after it too, while what
    // comes before the ASCII must not spoil what follows.
    const std::vector<std::string> cuts = {"", "\xC3", "\xE6", "\xE6\xB5", "\xF0", "\xF0\x9F",
                                           "\xF0\x9F\x98"};
    for (std::size_t head = 0; head < 140; ++head) {
        for (const std::string& cut : cuts) {
            if (cut.size() > head) continue;
            std::string start;
            while (start.size() + cut.size() < head) start += "\xE6\xB5\x8F";
            start.resize(head - cut.size(), 'a');
            if (!icu_valid(start)) start.back() = 'a';
            start += cut;
            for (std::size_t ascii : {0u, 1u, 63u, 64u, 65u, 128u, 150u, 192u}) {
                for (const std::string& fragment : fragments()) {
                    const std::string text = start + std::string(ascii, 'k') + fragment + "xyz";
                    SCOPED_TRACE(hex(text));
                    ASSERT_EQ(valid(text), icu_valid(text));
                }
            }
        }
    }
}

TEST_P(Utf8AtWidth, LongTextsAgreeWithIcu) {
    // Texts of a few kilobytes shaped like desktop files: lines of ASCII keys and translated
    // values in many scripts, sometimes with one byte changed or one character cut.
    const std::vector<std::string> values = {
        "Navegador da web",
        "\xD0\x92\xD0\xB5\xD0\xB1-\xD0\xB1\xD1\x80\xD0\xB0\xD1\x83\xD0\xB7\xD0\xB5\xD1\x80",
        "\xE7\xBD\x91\xE9\xA1\xB5\xE6\xB5\x8F\xE8\xA7\x88\xE5\x99\xA8",
        "Navigateur \xC3\xA9l\xC3\xA9gant",
        "\xF0\x9F\x98\x80 \xF0\x9F\x8C\x90"};
    std::mt19937 random(31);
    std::size_t invalid = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = "[Desktop Entry]\n";
        const unsigned lines = 20 + random() % 120;
        for (unsigned k = 0; k < lines; ++k) {
            text += "Name[xx]=";
            text += values[random() % values.size()];
            text += '\n';
        }
        const unsigned change = random() % 3;
        if (change == 1) {
            text[random() % text.size()] = static_cast<char>(0x80 + random() % 0x80);
        } else if (change == 2) {
            const std::size_t at = random() % text.size();
            text.erase(at, 1);
        }
        const bool expected = icu_valid(text);
        invalid += expected ? 0 : 1;
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(valid(text), expected);
    }
    // Both answers must have been tried often.
    EXPECT_GT(invalid, 50u);
    EXPECT_LT(invalid, 350u);
}

INSTANTIATE_TEST_SUITE_P(Widths, Utf8AtWidth, testing::kEveryWidth, testing::width_name);

// ---- Decoding -------------------------------------------------------------------------------

TEST(Utf8, DecodingTakesTheSameStepsAsIcu) {
    std::mt19937 random(3);
    for (int round = 0; round < 5000; ++round) {
        const std::string text = random_text(random, 1 + random() % 20);
        SCOPED_TRACE(hex(text));
        std::size_t mine = 0;
        std::int32_t theirs = 0;
        while (mine < text.size()) {
            const char32_t c = decode_utf8(text, mine);
            UChar32 expected;
            U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), theirs,
                    static_cast<std::int32_t>(text.size()), expected);
            ASSERT_EQ(mine, static_cast<std::size_t>(theirs));
            ASSERT_EQ(c, expected < 0 ? kInvalidCodePoint : static_cast<char32_t>(expected));
        }
    }
}

// ---- The Unicode tables over all of Unicode --------------------------------------------------

TEST(UnicodeTables, WhiteSpaceMatchesIcuForEveryCodePoint) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (is_unicode_space(c) !=
            static_cast<bool>(u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE))) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST(UnicodeTables, LowerCaseMatchesIcuForEveryCodePoint) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = utf8_of(c);
        if (unicode_lower(text) != icu_lower(text))
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
        // The same after a capital letter and before a small one, where a sigma would change.
        const std::string framed = "A" + text + "b";
        if (unicode_lower(framed) != icu_lower(framed)) {
            ADD_FAILURE() << "A U+" << std::hex << unsigned(c) << " b";
        }
    }
}

// ICU's canonical decomposition of a valid text, without its non-spacing marks, in UTF-16.
std::u16string icu_decomposed_without_marks(std::string_view text, bool* had_mark = nullptr) {
    std::vector<UChar> utf16(text.size() + 1);
    std::int32_t length16 = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), static_cast<std::int32_t>(utf16.size()), &length16, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    std::vector<UChar> decomposed(static_cast<std::size_t>(length16) * 18 + 1);
    const std::int32_t length =
        unorm2_normalize(nfd, utf16.data(), length16, decomposed.data(),
                         static_cast<std::int32_t>(decomposed.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::u16string out;
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c;
        U16_NEXT(decomposed.data(), i, length, c);
        if (u_charType(c) == U_NON_SPACING_MARK) {
            if (had_mark != nullptr) *had_mark = true;
            continue;
        }
        out.append(reinterpret_cast<const char16_t*>(decomposed.data()) + start,
                   static_cast<std::size_t>(i - start));
    }
    return out;
}

// Every code point without its marks decomposes as ICU's decomposition of it without them; a
// code point with no mark in its decomposition stays as it was.
TEST(UnicodeTables, MarkRemovalMatchesIcuForEveryCodePoint) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = utf8_of(c);
        const std::string bare = remove_nonspacing_marks(text);
        bool had_mark = false;
        const std::u16string expected = icu_decomposed_without_marks(text, &had_mark);
        bool left_mark = false;
        if (icu_decomposed_without_marks(bare, &left_mark) != expected || left_mark) {
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
        }
        if (!had_mark && bare != text)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " changed";
    }
}

TEST(UnicodeTables, FinalSigmaAndInvalidBytesMatchIcuInContext) {
    // Capital sigmas among cased letters, case-ignorable characters (apostrophe, soft hyphen,
    // combining marks, a modifier letter that is both cased and ignorable), spaces and broken
    // bytes, which end the context.
    const std::vector<std::string> parts = {
        "\xCE\xA3", "\xCE\xA3", "\xCE\x91", "\xCE\xB1",     "A", "z",
        "'",        "\xC2\xAD", "\xCC\x81", "\xCA\xB0",     " ", "1",
        "\xFF",     "\xE2\x82", "\xC4\xB0", "\xE1\xBE\x88", "."};
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const unsigned count = 1 + random() % 8;
        for (unsigned k = 0; k < count; ++k) text += parts[random() % parts.size()];
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(unicode_lower(text), icu_lower(text));
    }
}

TEST(UnicodeTables, TrimMatchesIcuOnAdversarialEnds) {
    const std::vector<std::string> parts = {" ",
                                            "\t",
                                            "\xC2\xA0",
                                            "\xC2\x85",
                                            "\xE3\x80\x80",
                                            "\xE2\x80\x83",
                                            "\xE2\x80\xA8",
                                            "\xE2\x80\x8B",
                                            "x",
                                            "\xA0",
                                            "\x80\xA0",
                                            "\xE2\x80",
                                            "\xC2",
                                            "\xFF",
                                            "\xE1\x9A\x80",
                                            "\xF0\x9F\x98\x80",
                                            "\xED\xA0\x80"};
    std::mt19937 random(9);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const unsigned count = random() % 7;
        for (unsigned k = 0; k < count; ++k) text += parts[random() % parts.size()];
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(trim_unicode_space(text), icu_trim(text));
    }
}

TEST(UnicodeTables, ReplacementMatchesIcuSteps) {
    std::mt19937 random(13);
    for (int round = 0; round < 5000; ++round) {
        const std::string text = random_text(random, 1 + random() % 12);
        std::string expected;
        std::int32_t i = 0;
        const auto size = static_cast<std::int32_t>(text.size());
        while (i < size) {
            const std::int32_t start = i;
            UChar32 c;
            U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, size, c);
            expected += c < 0 ? std::string("\xEF\xBF\xBD")
                              : text.substr(static_cast<std::size_t>(start),
                                            static_cast<std::size_t>(i - start));
        }
        SCOPED_TRACE(hex(text));
        ASSERT_EQ(replace_invalid_utf8(text), expected);
    }
}

}  // namespace
}  // namespace vorlen
