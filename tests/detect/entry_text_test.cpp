/*
 * Holds EntryText to the behaviour of a std::string across short and long texts, including ones
 * with NUL bytes. A shared list of samples feeds a common check, which compares the size, the
 * views, the copy and the terminator with the expected string. The second test runs that check
 * after each copy, move and swap, on the target and mostly on the source too, so a shared or lost
 * buffer shows up as a wrong text. The last test pins down equality and ordering, which go by
 * bytes.
 */
#include "detect/entry_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorlen {
namespace {

// Texts on both sides of the fifteen bytes kept inside, and texts holding NUL bytes, which
// count by the size and not by the first NUL.
std::vector<std::string> sample_texts() {
    // The lengths 14, 15 and 16 straddle the limit. The explicit 3 for "a\0b" matters: built from
    // the bare literal, the string would stop at the first NUL and hold one byte.
    return {"",
            "a",
            "firefox",
            std::string(14, 'x'),
            "firefox.desktop",  // fifteen bytes: its NUL is the count's byte
            "org.kde.dolphin.desktop",
            std::string(16, 'y'),
            std::string(300, 'z') + "image/png;",
            std::string("a\0b", 3),
            std::string(15, '\0'),
            std::string(20, '\0'),
            "Navegador \xc3\xa9"};
}

void expect_holds(const EntryText& text, const std::string& expected) {
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.empty(), expected.empty());
    EXPECT_EQ(text.view(), expected);
    EXPECT_EQ(std::string_view(text), expected);
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(text.c_str()[expected.size()], '\0');
    EXPECT_TRUE(text == expected);
}

TEST(EntryText, HoldsEveryTextWholeWithANulAfterIt) {
    for (const std::string& sample : sample_texts()) {
        SCOPED_TRACE(sample.size());
        expect_holds(EntryText(sample), sample);
        expect_holds(EntryText(std::string_view(sample)), sample);
    }
    expect_holds(EntryText(), "");
    expect_holds(EntryText("kitty"), "kitty");
}

TEST(EntryText, CopiesMovesAndSwapsKeepBothSidesWhole) {
    for (const std::string& a : sample_texts()) {
        for (const std::string& b : sample_texts()) {
            // The two lengths name the failing pair, as in "15 16" for a text kept inside followed
            // by one that is not.
            SCOPED_TRACE(std::to_string(a.size()) + " " + std::to_string(b.size()));
            EntryText first(a);
            EntryText second(b);

            EntryText copied(first);
            expect_holds(copied, a);
            expect_holds(first, a);

            // From here the objects carry state from step to step: copied holds b, then moved
            // takes b from it, then a from first, and the swap trades that a for second's b.
            // Reordering the steps changes what each check must expect.
            copied = second;  // copy over a text that may own an allocation
            expect_holds(copied, b);
            expect_holds(second, b);

            EntryText moved(std::move(copied));
            expect_holds(moved, b);
            expect_holds(copied, "");  // NOLINT: a moved-from text is empty

            moved = std::move(first);
            expect_holds(moved, a);
            expect_holds(first, "");  // NOLINT

            moved.swap(second);
            expect_holds(moved, b);
            expect_holds(second, a);

            // An assignment that released its own allocation before reading the source would lose
            // b here, which shows for the samples longer than fifteen bytes.
            const EntryText& same = moved;
            moved = same;
            expect_holds(moved, b);
            EntryText& alias = moved;
            moved = std::move(alias);  // onto itself
            expect_holds(moved, b);
        }
    }
}

TEST(EntryText, ComparesAsItsBytes) {
    const EntryText short_text("abc");
    // Forty bytes do not fit inside, so the comparisons with this text mix the two ways of
    // storing.
    const EntryText long_text(std::string(40, 'a'));
    EXPECT_TRUE(short_text == "abc");
    EXPECT_TRUE(short_text == std::string("abc"));
    EXPECT_TRUE(short_text == std::string_view("abc"));
    EXPECT_TRUE(short_text == EntryText("abc"));
    EXPECT_FALSE(short_text == "abcd");
    EXPECT_FALSE(short_text == std::string_view("ab"));
    EXPECT_TRUE(std::string_view("abc") == short_text);
    EXPECT_TRUE(short_text != long_text);
    EXPECT_TRUE(long_text < short_text);  // "aaa..." before "abc"
    // A prefix sorts first, so the empty text comes before a single NUL byte. Comparing up to the
    // first NUL would call the two equal.
    EXPECT_TRUE(EntryText("") < EntryText(std::string(1, '\0')));
    // As signed chars 0xc3 would be -61 and sort before 0x7f, turning the order round.
    EXPECT_TRUE(EntryText("\x7f") < EntryText("\xc3\xa9"));  // bytes compared unsigned
}

}  // namespace
}  // namespace vorlen
