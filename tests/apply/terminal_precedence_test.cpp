// Which terminal xdg-terminal-exec starts, by the order in which it reads the xdg-terminals.list
// files: the line parser, the chain of paths and the first installed entry.

#include "apply/terminal_precedence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apply/terminals_list.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::TempDir;

// Checks the parser one line at a time. A nullopt means the line yields no entry at all, which is
// different from an entry with an empty action.
TEST(ParseTerminalsLine, DesktopIdsActionsCommentsAndBlanks) {
    struct Case {
        std::string line;
        std::optional<ListedTerminal> expected;
    };
    // The id ends at the first colon and the rest is the action, so "foot.desktop:a:b" gives the
    // action "a:b". A colon with nothing after it equals no colon, while nothing before it leaves
    // no id and so no entry. Blanks go from around both parts, including the no-break space
    // U+00A0, which is two bytes in UTF-8 and which a plain ASCII trim would leave in the id. The
    // '#' test comes after that trim, so an indented comment is still a comment.
    const std::vector<Case> cases = {
        {"kitty.desktop", ListedTerminal{"kitty.desktop", ""}},
        {"  \tkitty.desktop \u00a0", ListedTerminal{"kitty.desktop", ""}},
        {"kitty.desktop:new-window", ListedTerminal{"kitty.desktop", "new-window"}},
        {" kitty.desktop : new-window ", ListedTerminal{"kitty.desktop", "new-window"}},
        {"kitty.desktop:", ListedTerminal{"kitty.desktop", ""}},
        {"foot.desktop:a:b", ListedTerminal{"foot.desktop", "a:b"}},
        {"org.wezterm.WezTerm.desktop", ListedTerminal{"org.wezterm.WezTerm.desktop", ""}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"# kitty.desktop", std::nullopt},
        {"  #kitty.desktop", std::nullopt},
        {":new-window", std::nullopt},
        {" : x", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE("'" + c.line + "'");
        EXPECT_EQ(parse_terminals_line(c.line), c.expected);
    }
    // Writing an entry back leaves out the colon when the action is empty, so a line read as
    // "kitty.desktop:" comes back as "kitty.desktop".
    EXPECT_EQ(listed_text({"kitty.desktop", ""}), "kitty.desktop");
    EXPECT_EQ(listed_text({"kitty.desktop", "new-window"}), "kitty.desktop:new-window");
}

TEST(ParseTerminalsFile, EntriesInOrderWithCrlfAndNoFinalNewline) {
    // Six lines give three entries: two comments and a line holding only "\r" drop out. The "\r"
    // has to go from the kept lines too, or the first action would be "server\r". The last line
    // counts although no newline ends it.
    const TerminalsFile file = parse_terminals_file(
        "/x/xdg-terminals.list",
        "# preferred first\r\nfoot.desktop:server\r\n\r\nkitty.desktop\r\n#xterm.desktop\r\n"
        "Alacritty.desktop");
    // The path is carried along as given. The text comes in as an argument, so no such file has to
    // exist.
    EXPECT_EQ(file.path, "/x/xdg-terminals.list");
    EXPECT_EQ(file.entries,
              (std::vector<ListedTerminal>{
                  {"foot.desktop", "server"}, {"kitty.desktop", ""}, {"Alacritty.desktop", ""}}));
    EXPECT_TRUE(parse_terminals_file("p", "").entries.empty());
}

// Gives the tests a private set of XDG folders with three installed terminals, so the result
// doesn't depend on the machine they run on.
class TerminalPrecedence : public ::testing::Test {
  protected:
    TerminalPrecedence() {
        env_.set("HOME", temp_.file("home"));
        env_.set("XDG_CONFIG_HOME", temp_.file("config"));
        env_.set("XDG_CONFIG_DIRS", temp_.file("etc-xdg") + ":" + temp_.file("etc-xdg2"));
        env_.set("XDG_DATA_HOME", temp_.file("data"));
        env_.set("XDG_DATA_DIRS", temp_.file("system-data") + ":" + temp_.file("system-data2"));
        // The session running the tests may have this set, which would put extra desktop lists
        // into the chain. Tests that need a desktop name set it themselves.
        env_.unset("XDG_CURRENT_DESKTOP");
        // These ids are the only ones that count as installed. A list naming another one, such as
        // gone.desktop, holds a dead entry.
        for (const char* id : {"kitty.desktop", "foot.desktop", "xfce4-terminal.desktop"}) {
            temp_.write(std::string("data/applications/") + id,
                        "[Desktop Entry]\nType=Application\nName=T\nExec=t\n");
        }
    }

    // What the chain read from the disk starts: "{id}[:action] {relative path}", or "" for none.
    std::string started() const {
        // The entries are scanned anew on every call, because the chain needs them to tell
        // installed ids from dead ones.
        const std::vector<DesktopEntry> entries = scan_desktop_entries();
        const std::optional<EffectiveTerminal> found = TerminalsChain::read(entries).lookup();
        if (!found) return "";
        const std::string prefix = temp_.path() + "/";
        std::string path = found->path;
        // A path outside temp_ stays absolute; the table test below relies on that and shortens
        // its own paths.
        if (path.starts_with(prefix)) path.erase(0, prefix.size());
        return listed_text(found->listed) + " " + path;
    }

    // Declared before env_ because members are destroyed in reverse order: the guard goes first,
    // and then the folder its variables point into.
    TempDir temp_;
    EnvGuard env_;
};

TEST_F(TerminalPrecedence, ChainPathsFollowTheConventionsOrder) {
    // Only two of these names count: "../x" holds a slash and would lead out of the folder, and
    // the trailing colon leaves an empty name.
    env_.set("XDG_CURRENT_DESKTOP", "Hyprland:ubuntu:../x:");
    const std::string t = temp_.path();
    // Three files in six folders make 18 paths. The folder is the outer order and the desktop name
    // the inner one, with the plain list last in its folder. Config folders hold the lists
    // directly, data folders in an xdg-terminal-exec subfolder.
    EXPECT_EQ(terminals_chain_paths(),
              (std::vector<std::string>{
                  t + "/config/hyprland-xdg-terminals.list",
                  t + "/config/ubuntu-xdg-terminals.list",
                  t + "/config/xdg-terminals.list",
                  t + "/etc-xdg/hyprland-xdg-terminals.list",
                  t + "/etc-xdg/ubuntu-xdg-terminals.list",
                  t + "/etc-xdg/xdg-terminals.list",
                  t + "/etc-xdg2/hyprland-xdg-terminals.list",
                  t + "/etc-xdg2/ubuntu-xdg-terminals.list",
                  t + "/etc-xdg2/xdg-terminals.list",
                  t + "/data/xdg-terminal-exec/hyprland-xdg-terminals.list",
                  t + "/data/xdg-terminal-exec/ubuntu-xdg-terminals.list",
                  t + "/data/xdg-terminal-exec/xdg-terminals.list",
                  t + "/system-data/xdg-terminal-exec/hyprland-xdg-terminals.list",
                  t + "/system-data/xdg-terminal-exec/ubuntu-xdg-terminals.list",
                  t + "/system-data/xdg-terminal-exec/xdg-terminals.list",
                  t + "/system-data2/xdg-terminal-exec/hyprland-xdg-terminals.list",
                  t + "/system-data2/xdg-terminal-exec/ubuntu-xdg-terminals.list",
                  t + "/system-data2/xdg-terminal-exec/xdg-terminals.list",
              }));
    // The user's own list is the plain one in the config home, even when desktop lists precede it
    // in the chain.
    EXPECT_EQ(terminals_list_path(), t + "/config/xdg-terminals.list");

    // The system folders when the variables are unset.
    env_.unset("XDG_CURRENT_DESKTOP");
    env_.unset("XDG_CONFIG_DIRS");
    env_.unset("XDG_DATA_DIRS");
    // With no desktop name there is one path per folder. The two home folders are still set, so
    // they stay under the temporary folder.
    EXPECT_EQ(terminals_chain_paths(), (std::vector<std::string>{
                                           t + "/config/xdg-terminals.list",
                                           "/etc/xdg/xdg-terminals.list",
                                           t + "/data/xdg-terminal-exec/xdg-terminals.list",
                                           "/usr/local/share/xdg-terminal-exec/xdg-terminals.list",
                                           "/usr/share/xdg-terminal-exec/xdg-terminals.list",
                                       }));
}

TEST_F(TerminalPrecedence, TheFirstInstalledEntryOfTheFirstFileThatListsOneWins) {
    struct File {
        // Also picks the folder it is written to: "data/" goes to the fixture's data home,
        // anything else to the fresh folder of the case.
        std::string relpath;
        std::string text;
    };
    struct Case {
        std::string name;
        std::string desktops;  // XDG_CURRENT_DESKTOP
        std::vector<File> files;
        // In the format of started(), with the path relative to whichever folder holds the list;
        // empty when no terminal is found.
        std::string started;
    };
    // A file whose entries are all dead is passed over: gone.desktop, then also-gone.desktop, then
    // kitty.desktop from etc-xdg2. Ids must match in full and in case, so "kitty" and
    // "Kitty.desktop" are dead too and foot.desktop wins.
    const std::vector<Case> cases = {
        {"nothing listed anywhere", "", {}, ""},
        {"the user's own list",
         "",
         {{"config/xdg-terminals.list", "kitty.desktop\n"}},
         "kitty.desktop config/xdg-terminals.list"},
        {"a desktop's list comes before the user's own",
         "Hyprland",
         {{"config/xdg-terminals.list", "kitty.desktop\n"},
          {"config/hyprland-xdg-terminals.list", "foot.desktop\n"}},
         "foot.desktop config/hyprland-xdg-terminals.list"},
        {"desktop names are lower-cased, another desktop's list is not read",
         "GNOME",
         {{"config/xdg-terminals.list", "kitty.desktop\n"},
          {"config/hyprland-xdg-terminals.list", "foot.desktop\n"},
          {"config/gnome-xdg-terminals.list", "xfce4-terminal.desktop\n"}},
         "xfce4-terminal.desktop config/gnome-xdg-terminals.list"},
        {"several desktop names, the first first",
         "ubuntu:GNOME",
         {{"config/gnome-xdg-terminals.list", "kitty.desktop\n"},
          {"config/ubuntu-xdg-terminals.list", "foot.desktop\n"}},
         "foot.desktop config/ubuntu-xdg-terminals.list"},
        {"a dead entry passes to the next line",
         "",
         {{"config/xdg-terminals.list", "# mine\ngone.desktop\n\nfoot.desktop\nkitty.desktop\n"}},
         "foot.desktop config/xdg-terminals.list"},
        {"a list of dead entries passes to the next file",
         "",
         {{"config/xdg-terminals.list", "gone.desktop\n"},
          {"etc-xdg/xdg-terminals.list", "also-gone.desktop\n"},
          {"etc-xdg2/xdg-terminals.list", "kitty.desktop\n"}},
         "kitty.desktop etc-xdg2/xdg-terminals.list"},
        {"the user's list before the system's",
         "",
         {{"config/xdg-terminals.list", "kitty.desktop\n"},
          {"etc-xdg/xdg-terminals.list", "foot.desktop\n"}},
         "kitty.desktop config/xdg-terminals.list"},
        {"config folders before the data folders",
         "",
         {{"data/xdg-terminal-exec/xdg-terminals.list", "kitty.desktop\n"},
          {"system-data/xdg-terminal-exec/xdg-terminals.list", "xfce4-terminal.desktop\n"},
          {"etc-xdg2/xdg-terminals.list", "foot.desktop\n"}},
         "foot.desktop etc-xdg2/xdg-terminals.list"},
        {"the data folders, the user's first",
         "",
         {{"data/xdg-terminal-exec/xdg-terminals.list", "kitty.desktop\n"},
          {"system-data/xdg-terminal-exec/xdg-terminals.list", "xfce4-terminal.desktop\n"}},
         "kitty.desktop data/xdg-terminal-exec/xdg-terminals.list"},
        {"the applications folder holds no list",
         "",
         {{"data/applications/xdg-terminals.list", "kitty.desktop\n"},
          {"system-data/xdg-terminal-exec/xdg-terminals.list", "xfce4-terminal.desktop\n"}},
         "xfce4-terminal.desktop system-data/xdg-terminal-exec/xdg-terminals.list"},
        {"an action stays with the entry",
         "",
         {{"config/xdg-terminals.list", "kitty.desktop:new-window\nkitty.desktop\n"}},
         "kitty.desktop:new-window config/xdg-terminals.list"},
        {"entries name desktop ids exactly",
         "",
         {{"config/xdg-terminals.list", "kitty\nKitty.desktop\nfoot.desktop\n"}},
         "foot.desktop config/xdg-terminals.list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir lists;
        // XDG_DATA_HOME is left alone, since the installed entries live there and a fresh data
        // home would make every listed id dead.
        env_.set("XDG_CONFIG_HOME", lists.file("config"));
        env_.set("XDG_CONFIG_DIRS", lists.file("etc-xdg") + ":" + lists.file("etc-xdg2"));
        env_.set("XDG_DATA_DIRS", lists.file("system-data"));
        if (c.desktops.empty()) {
            env_.unset("XDG_CURRENT_DESKTOP");
        } else {
            env_.set("XDG_CURRENT_DESKTOP", c.desktops);
        }
        // The entries stay in this fixture's data home; the lists go into a fresh folder, except
        // the ones under data/, which is the data home.
        for (const File& file : c.files) {
            // "system-data/" doesn't start with "data/", so those lists still go to the fresh
            // folder.
            if (file.relpath.starts_with("data/")) {
                temp_.write(file.relpath, file.text);
            } else {
                lists.write(file.relpath, file.text);
            }
        }
        std::string expected = c.started;
        std::string got = started();
        // Paths of the fresh folder are shown relative to it.
        const std::string prefix = lists.path() + "/";
        // The prefix sits after the id and a space, hence find and not starts_with. For a list
        // under the data home nothing is found, as started() has already shortened that path.
        if (const std::size_t at = got.find(prefix); at != std::string::npos) {
            got.erase(at, prefix.size());
        }
        EXPECT_EQ(got, expected);
        // The data home outlives the case, so its lists must go. Otherwise the kitty.desktop list
        // of "the data folders, the user's first" would still win in the next case, which expects
        // xfce4-terminal.desktop. Neither call throws when there is nothing to remove.
        std::filesystem::remove_all(temp_.file("data/xdg-terminal-exec"));
        // Only the list is removed, because the folder also holds the three installed entries.
        std::filesystem::remove(temp_.file("data/applications/xdg-terminals.list"));
    }
}

TEST_F(TerminalPrecedence, OnlyListsReadBeforeTheUsersOwnComeBeforeIt) {
    env_.set("XDG_CURRENT_DESKTOP", "Hyprland");
    const std::string t = temp_.path();
    struct Case {
        std::string path;
        bool before;
    };
    // None of these files is created, so the answer rests on the position in the chain alone. The
    // own list doesn't come before itself, a desktop list in a later folder doesn't overtake it,
    // and a path outside the chain gives false.
    const std::vector<Case> cases = {
        {t + "/config/hyprland-xdg-terminals.list", true},
        {t + "/config/xdg-terminals.list", false},
        {t + "/etc-xdg/hyprland-xdg-terminals.list", false},
        {t + "/etc-xdg/xdg-terminals.list", false},
        {t + "/data/xdg-terminal-exec/hyprland-xdg-terminals.list", false},
        {"/somewhere/else.list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(comes_before_own_terminals_list(c.path), c.before);
    }
}

}  // namespace
}  // namespace vorlen
