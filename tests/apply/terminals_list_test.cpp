#include "apply/terminals_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlen {
namespace {

TEST(RewriteTerminalsList, PutsTheIdFirstAndKeepsEveryOtherLine) {
    struct Case {
        std::string name;
        std::string old_text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a new file", "", "kitty.desktop\n"},
        {"already first", "kitty.desktop\nfoot.desktop\n", "kitty.desktop\nfoot.desktop\n"},
        {"moved up, order of the rest kept", "foot.desktop\n# fallback\nkitty.desktop\nxterm.desktop\n",
         "kitty.desktop\nfoot.desktop\n# fallback\nxterm.desktop\n"},
        {"with an action, or blanks at the ends", "foot.desktop\n\tkitty.desktop:new-window \n",
         "kitty.desktop\nfoot.desktop\n"},
        {"a comment naming it stays", "# kitty.desktop\n", "kitty.desktop\n# kitty.desktop\n"},
        {"other ids that start alike stay", "kitty-open.desktop\nkitty.desktop.bak\n",
         "kitty.desktop\nkitty-open.desktop\nkitty.desktop.bak\n"},
        {"blank lines stay; CRLF and the missing last newline are mended",
         "foot.desktop\r\n\r\nkitty.desktop", "kitty.desktop\nfoot.desktop\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewrite_terminals_list(c.old_text, "kitty.desktop"), c.expected);
    }
}

}  // namespace
}  // namespace vorlen
