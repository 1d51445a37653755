/*
 * Checks how a terminal's id gets to the top of the terminals list, first as a text rewrite with
 * nothing on disk, then as an update of the real file. The file tests set XDG_CONFIG_HOME to a
 * temporary directory before they ask for the list's path, so those lines must keep their order.
 * One test lets several processes update the list at once, the other puts a named pipe in its
 * place.
 */
#include "apply/terminals_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

TEST(RewriteTerminalsList, PutsTheIdFirstAndKeepsEveryOtherLine) {
    struct Case {
        std::string name;
        std::string old_text;
        std::string expected;
    };
    // A line is moved when it is the bare id once blanks at its ends are dropped; an action after
    // the colon makes it a line of its own. In the case with the user's actions, four lines come
    // in: the third is the bare id and goes to the top, the other three keep their order and their
    // blanks.
    const std::vector<Case> cases = {
        {"a new file", "", "kitty.desktop\n"},
        {"already first", "kitty.desktop\nfoot.desktop\n", "kitty.desktop\nfoot.desktop\n"},
        {"moved up, order of the rest kept", "foot.desktop\n# fallback\nkitty.desktop\nxterm.desktop\n",
         "kitty.desktop\nfoot.desktop\n# fallback\nxterm.desktop\n"},
        {"blanks at the ends", "foot.desktop\n\tkitty.desktop \n", "kitty.desktop\nfoot.desktop\n"},
        {"the user's actions of it stay where they are",
         "foot.desktop\n\tkitty.desktop:new-window \nkitty.desktop\nkitty.desktop : quick\n",
         "kitty.desktop\nfoot.desktop\n\tkitty.desktop:new-window \nkitty.desktop : quick\n"},
        {"an action first, the bare id put before it", "kitty.desktop:new-window\nfoot.desktop\n",
         "kitty.desktop\nkitty.desktop:new-window\nfoot.desktop\n"},
        {"already first with an action after it: unchanged",
         "kitty.desktop\nkitty.desktop:new-window\n", "kitty.desktop\nkitty.desktop:new-window\n"},
        {"an empty action is no action", "foot.desktop\nkitty.desktop:\n",
         "kitty.desktop\nfoot.desktop\n"},
        {"another terminal's action stays", "foot.desktop:server\n",
         "kitty.desktop\nfoot.desktop:server\n"},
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

TEST(WriteDefaultTerminal, ConcurrentWritersKeepEveryTerminal) {
    testing::TempDir dir;
    testing::EnvGuard env;
    env.set("XDG_CONFIG_HOME", dir.file("config"));
    const std::vector<std::string> ids = {"kitty.desktop", "foot.desktop", "Alacritty.desktop",
                                          "org.wezterm.WezTerm.desktop", "xterm.desktop"};
    // Empties the stdio buffers before forking, so that no child starts with a copy of pending
    // output it could write again.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (const std::string& id : ids) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // A child's failed expectations would be lost to the parent, so it reports through its
        // exit status; _exit ends it without running the exit handlers it inherited.
        if (child == 0) {
            int failures = 0;
            for (int round = 0; round < 10; ++round) {
                if (write_default_terminal(id).failed_step != FileStep::none) ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each writer put its id first; whoever came later kept the others' lines.
    const std::string text = testing::read_file(terminals_list_path()).value_or("");
    // Fifty writes must leave five lines: a lost update gives fewer, a doubled id more.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(ids.size())) << text;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NE(text.find(id + "\n"), std::string::npos) << text;
    }
}

TEST(WriteDefaultTerminal, NamedPipeIsReportedAsUnreadableAndKept) {
    testing::TempDir dir;
    testing::EnvGuard env;
    env.set("XDG_CONFIG_HOME", dir.path());
    // No process opens the other end, so a plain blocking open for reading would hang here instead
    // of returning the error expected below.
    ASSERT_EQ(::mkfifo(terminals_list_path().c_str(), 0644), 0);
    for (const bool dry_run : {true, false}) {
        SCOPED_TRACE(dry_run ? "dry run" : "write");
        const ListFileUpdate update = write_default_terminal("foot.desktop", dry_run);
        EXPECT_EQ(update.failed_step, FileStep::read);
        EXPECT_EQ(update.error, std::error_code(EINVAL, std::system_category()));
        EXPECT_FALSE(update.written);
    }
    // lstat looks at the entry itself, so the check fails if a regular file has taken the pipe's
    // place.
    struct stat info {};
    ASSERT_EQ(::lstat(terminals_list_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace vorlen
