/*
 * Checks that control characters in text bound for a terminal are replaced by U+FFFD while other
 * bytes, even invalid UTF-8, pass through. One test feeds whole strings to terminal_safe; the
 * other feeds pieces to TerminalFilter through add, then finish, and expects the same result.
 */
#include "main/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlen {
namespace {

constexpr const char* kBox = "\xEF\xBF\xBD";  // U+FFFD

std::string boxes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kBox;
    return out;
}

TEST(TerminalSafe, ControlsBecomeReplacementCharactersAndTheRestStays) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // C1 controls are C2 80 to C2 9F in UTF-8, and each pair becomes one box; in C2 C2 85 the
    // first C2 stays and the second pairs with 85. The NUL row passes length 6 because the
    // constructor would otherwise stop at the NUL. The split literals keep a following hex digit
    // such as 2 out of the \x escape.
    const Case cases[] = {
        {"plain text", "kitty\n", "kitty\n"},
        {"tab and newline stay", "a\tb\nc\n", "a\tb\nc\n"},
        {"clipboard write", "\x1b]52;c;aGk=\x07x", kBox + std::string("]52;c;aGk=") + kBox + "x"},
        {"clear screen", "\x1b[2J", kBox + std::string("[2J")},
        {"carriage return", "safe\rEVIL", "safe" + std::string(kBox) + "EVIL"},
        {"NUL, backspace, form feed, vertical tab", std::string("a\0b\b\f\v", 6),
         "a" + std::string(kBox) + "b" + boxes(3)},
        {"the last C0 and DEL", "\x1f\x7f", boxes(2)},
        {"C1 CSI and the first and last C1",
         "\xc2\x9b"
         "2J\xc2\x80\xc2\x9f",
         kBox + std::string("2J") + boxes(2)},
        {"the characters around C1 stay", "\xc2\xa0\xc2\xbf\xc3\x80", "\xc2\xa0\xc2\xbf\xc3\x80"},
        {"non-ASCII letters", "Терминал 山田 😀", "Терминал 山田 😀"},
        {"invalid UTF-8 stays", "\xff\xfe\x9b\xc3", "\xff\xfe\x9b\xc3"},
        {"a lone C2 at the end stays", "ab\xc2", "ab\xc2"},
        {"C2 before a control", "\xc2\x1b", "\xc2" + std::string(kBox)},
        {"C2 before C2 and C1", "\xc2\xc2\x85", "\xc2" + std::string(kBox)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(terminal_safe(c.text), c.shown);
    }
}

// A stream hands the filter its text in pieces cut anywhere, a C1 control's two bytes included.
TEST(TerminalFilter, PiecesCutAnywhereGiveTheWholeTextsResult) {
    const std::string text =
        "a\xc2\x9b"
        "b\x1b"
        "c\xc2\xa0"
        "d\xc2";
    const std::string whole = terminal_safe(text);
    // Spelling out the result keeps the loops from merely comparing two equally wrong outputs.
    EXPECT_EQ(whole, "a" + std::string(kBox) + "b" + kBox + "c\xc2\xa0" + "d\xc2");
    // Both bounds include text.size(), so pieces may be empty. With cut and second both 2, the
    // pieces are "a" plus C2, nothing, then 9B onwards, and the pair must still give one box.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        for (std::size_t second = cut; second <= text.size(); ++second) {
            SCOPED_TRACE(std::to_string(cut) + "," + std::to_string(second));
            TerminalFilter filter;
            std::string out;
            filter.add(text.substr(0, cut), out);
            filter.add(text.substr(cut, second - cut), out);
            filter.add(text.substr(second), out);
            // The text ends in a lone C2, which could still begin a control until finish says
            // nothing follows.
            filter.finish(out);
            EXPECT_EQ(out, whole);
        }
    }
}

}  // namespace
}  // namespace vorlen
