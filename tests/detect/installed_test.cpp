/*
 * Tests how programs are found on the system, from PATH folders and from the programs named by
 * desktop entries. The first tests cover the path rule that the matching rests on, then the entry
 * lookup, then the PATH search against real files and links in a temporary folder. The later ones
 * build whole lists per category and check names, ids, icons and order. Two of them generate
 * entries from the catalogue itself and compare two routes to the same answer, so they follow the
 * catalogue as it changes. The fixture tests share the process's PATH and current folder, so a
 * test that depends on either sets it first or relies on the fixture's PATH.
 */
#include "detect/installed.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalog/mime_types.h"
#include "detect/path_fixture.h"
#include "test_support.h"

namespace vorlen {
namespace {

// Empty pieces and "." are skipped from the end, while a ".." reached that way means there is no
// component. "/usr/bin/kitty/./" drops the empty piece and the "." and gives "kitty"; "a/../."
// drops the "." and stops at "..". An earlier ".." does no harm: "a/../b" gives "b". Dots inside a
// name are ordinary, so "foo.." and "..." stand.
TEST(LastPathComponent, TakesTheLastCountedPiece) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/usr/bin/kitty", "kitty"},
        {"kitty", "kitty"},
        {"/usr/bin/kitty/", "kitty"},
        {"/usr/bin/kitty/.", "kitty"},
        {"/usr/bin/kitty/./", "kitty"},
        {"a//b", "b"},
        {"a/../b", "b"},
        {"foo..", "foo.."},
        {"/opt/My App/bin/app", "app"},
        {"/usr/..", std::nullopt},
        {"/usr/../", std::nullopt},
        {"..", std::nullopt},
        {"/", std::nullopt},
        {"//./", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"a/b/", "b"},
        {"a/./", "a"},
        {"x/./.", "x"},
        {"a/.//./", "a"},
        {"./a", "a"},
        {"../a", "a"},
        {"./", std::nullopt},
        {"a/..", std::nullopt},
        {"a/../.", std::nullopt},
        {"a/..//", std::nullopt},
        {"...", "..."},
        {"a/.b.", ".b."},
        {"b", "b"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE("path: [" + path + "]");
        const auto got = last_path_component(path);
        // A missing component becomes nullopt and not an empty string, so the two cannot be
        // confused in the comparison.
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, expected);
    }
}

// An entry matches when its whole program equals the id or when the program's last component does,
// and the first match in list order wins. So "kitty" passes over "/usr/bin/kitty-beta" and
// "/usr/bin/kitty/.." and stops at first.desktop, before the bare "kitty" that follows.
TEST(FindDesktopEntry, MatchesTheProgramOrItsLastComponent) {
    const std::vector<DesktopEntry> entries = {
        {"none.desktop", "None", std::nullopt},    {"beta.desktop", "Beta", "/usr/bin/kitty-beta"},
        {"up.desktop", "Up", "/usr/bin/kitty/.."}, {"first.desktop", "First", "/usr/bin/kitty"},
        {"second.desktop", "Second", "kitty"},     {"mpv.desktop", "mpv", "mpv"},
    };
    const DesktopEntry* kitty = find_desktop_entry("kitty", entries);
    ASSERT_NE(kitty, nullptr);
    EXPECT_EQ(kitty->desktop_id, "first.desktop");

    const DesktopEntry* mpv = find_desktop_entry("mpv", entries);
    ASSERT_NE(mpv, nullptr);
    EXPECT_EQ(mpv->desktop_id, "mpv.desktop");

    // This path has no last component, so only equality of the whole string can find it.
    EXPECT_EQ(find_desktop_entry("/usr/bin/kitty/..", entries)->desktop_id, "up.desktop");
    // A folder in the middle of a program's path does not count as a match.
    EXPECT_EQ(find_desktop_entry("bin", entries), nullptr);
    EXPECT_EQ(find_desktop_entry("foot", entries), nullptr);
    EXPECT_EQ(find_desktop_entry("kitty", {}), nullptr);
}

// A match on the end of the string must begin right after a slash: "kitty" must not match
// "xkitty/", nor "d" match "app.d/". The ids "." and "" find nothing, although the programs here
// end in such pieces.
TEST(FindDesktopEntry, LastComponentFollowedBySlashesOrDots) {
    const std::vector<DesktopEntry> entries = {
        {"longer.desktop", "Longer", "/usr/bin/xkitty/"},
        {"dots.desktop", "Dots", "/usr/bin/kitty/./."},
        {"slashes.desktop", "Slashes", "/opt/foot//"},
        {"dotted.desktop", "Dotted", "/opt/app.d/"},
    };
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"kitty", "dots.desktop"}, {"foot", "slashes.desktop"}, {"app.d", "dotted.desktop"},
        {"d", std::nullopt},       {".", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE("id: [" + id + "]");
        const DesktopEntry* found = find_desktop_entry(id, entries);
        EXPECT_EQ(found ? std::optional<std::string>(found->desktop_id) : std::nullopt, expected);
    }
}

TEST(FindDesktopEntry, NonUtf8LastComponentCountsOnlyWhole) {
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the string is not valid
    // UTF-8.
    const std::string bad = "ab\xC3";
    const std::vector<DesktopEntry> entries = {
        {"path.desktop", "Path", "/usr/bin/" + bad},
        {"bare.desktop", "Bare", bad},
    };
    // The entry with the full path stands first and ends in the same bytes, yet it is passed over:
    // a last component that is not UTF-8 is not compared. The bare entry matches as a whole
    // string.
    const DesktopEntry* found = find_desktop_entry(bad, entries);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->desktop_id, "bare.desktop");
    EXPECT_EQ(find_desktop_entry("/usr/bin/" + bad, entries)->desktop_id, "path.desktop");
}

using IsOnPath = testing::PathFixture;

TEST_F(IsOnPath, FindsExecutablesInPathFolders) {
    file("bin/tool", 0755);
    file("other/second", 0700);
    // The search must go on after a folder that does not exist, and must accept a folder written
    // with a trailing slash.
    env_.set("PATH", tmp_.file("missing") + ":" + tmp_.file("bin") + ":" + tmp_.file("other/"));
    EXPECT_TRUE(is_on_path("tool"));
    EXPECT_TRUE(is_on_path("second"));
    EXPECT_FALSE(is_on_path("absent"));
    EXPECT_FALSE(is_on_path(""));
}

// One execute bit of the three is enough, whoever owns the file: 0614 has only the group's and
// 0601 only the others'. An access() call by an ordinary user who owns these files would refuse
// both, since it looks at the owner's bits alone. Reading is not needed, as 0111 shows. The folder
// has execute bits too but is not a program.
TEST_F(IsOnPath, LooksAtTheExecuteBitsOnly) {
    file("bin/plain", 0644);
    file("bin/owner", 0744);
    file("bin/group", 0614);
    file("bin/other", 0601);
    file("bin/noread", 0111);
    ASSERT_EQ(::mkdir(tmp_.file("bin/folder").c_str(), 0755), 0);
    EXPECT_FALSE(is_on_path("plain"));
    EXPECT_TRUE(is_on_path("owner"));
    EXPECT_TRUE(is_on_path("group"));
    EXPECT_TRUE(is_on_path("other"));
    EXPECT_TRUE(is_on_path("noread"));
    EXPECT_FALSE(is_on_path("folder"));
}

TEST_F(IsOnPath, FollowsSymbolicLinks) {
    const std::string exe = file("real/exe", 0755);
    const std::string data = file("real/data", 0644);
    // symlink() fails when the parent folder is missing, so a file is put into bin before the
    // links.
    file("bin/.keep", 0644);
    // What the link leads to decides: an executable file counts, while a file without execute
    // bits, a folder or a missing target does not.
    ASSERT_EQ(::symlink(exe.c_str(), tmp_.file("bin/to-exe").c_str()), 0);
    ASSERT_EQ(::symlink(data.c_str(), tmp_.file("bin/to-data").c_str()), 0);
    ASSERT_EQ(::symlink(tmp_.file("real").c_str(), tmp_.file("bin/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink(tmp_.file("nowhere").c_str(), tmp_.file("bin/dangling").c_str()), 0);
    EXPECT_TRUE(is_on_path("to-exe"));
    EXPECT_FALSE(is_on_path("to-data"));
    EXPECT_FALSE(is_on_path("to-folder"));
    EXPECT_FALSE(is_on_path("dangling"));
}

TEST_F(IsOnPath, UnsetOrNonUtf8PathFindsNothing) {
    file("bin/tool", 0755);
    // With the current folder set to bin, a fallback to "." for an unset PATH would find the tool
    // and fail the test.
    ASSERT_EQ(::chdir(tmp_.file("bin").c_str()), 0);
    env_.unset("PATH");
    EXPECT_FALSE(is_on_path("tool"));
    // One byte that is not UTF-8 discards the whole value, even though the piece after the colon
    // is a good folder that holds the tool.
    env_.set("PATH", "/nonexistent\xff:" + tmp_.file("bin"));
    EXPECT_FALSE(is_on_path("tool"));
}

// POSIX shells read an empty PATH piece as the current folder; is_on_path does not. The process
// stands in bin, where the tool is, so any such reading would find it. ":" gives two empty pieces,
// and the last value has them on both sides of a missing folder.
TEST_F(IsOnPath, EmptyPiecesAreNotTheCurrentFolder) {
    file("bin/tool", 0755);
    ASSERT_EQ(::chdir(tmp_.file("bin").c_str()), 0);
    for (const std::string& path :
         std::vector<std::string>{"", ":", "::", ":" + tmp_.file("none") + ":"}) {
        SCOPED_TRACE("PATH=[" + path + "]");
        env_.set("PATH", path);
        EXPECT_FALSE(is_on_path("tool"));
    }
}

TEST_F(IsOnPath, NameWithSlashIsAPath) {
    const std::string tool = file("elsewhere/tool", 0755);
    file("bin/sub/tool", 0755);
    // From the root, the relative "sub/tool" cannot resolve to the file under bin, so only a
    // search of PATH could find it.
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_TRUE(is_on_path(tool));
    // PATH is not consulted for a name with a slash, even though PATH/sub/tool exists.
    EXPECT_FALSE(is_on_path("sub/tool"));
    // A relative name with a slash is resolved against the current folder, so this change is what
    // makes "./tool" exist.
    ASSERT_EQ(::chdir(tmp_.file("elsewhere").c_str()), 0);
    EXPECT_TRUE(is_on_path("./tool"));
    file("elsewhere/plain", 0644);
    EXPECT_FALSE(is_on_path(tmp_.file("elsewhere/plain")));
    EXPECT_FALSE(is_on_path(tmp_.file("elsewhere")));
}

// Cut at the NUL, as a C string would be, both names would become that of an executable that
// exists. The lengths 6 and 2 are given so that the NUL and the "x" after it stay in.
TEST_F(IsOnPath, NameWithNulByteIsNotFound) {
    const std::string tool = file("bin/tool", 0755);
    EXPECT_FALSE(is_on_path(std::string_view("tool\0x", 6)));
    EXPECT_FALSE(is_on_path(tool + std::string("\0x", 2)));
}

using InstalledApps = testing::PathFixture;

TEST_F(InstalledApps, NothingInstalledGivesAnEmptyList) {
    EXPECT_TRUE(installed_apps(Category::browser, {}).empty());
}

// Without a matching entry, the name and the desktop id come from the catalogue. The desktop id is
// optional: kitty has one there, yazi has none and gets nullopt.
TEST_F(InstalledApps, PathOnlyProgramsTakeTheCatalogueData) {
    file("bin/kitty", 0755);
    file("bin/yazi", 0755);
    EXPECT_EQ(
        installed_apps(Category::terminal, {}),
        (std::vector<InstalledApp>{{"kitty", "Kitty", "org.kitt.humans.kitty.desktop", false}}));
    EXPECT_EQ(installed_apps(Category::file_manager, {}),
              (std::vector<InstalledApp>{{"yazi", "Yazi", std::nullopt, true}}));
}

// Two entries match kitty and the earlier one supplies the name and id, in place of the
// catalogue's "Kitty". No mpv file is made in bin: its entry is enough to list it, once
// exec_program has taken the program out from behind env and the FOO=1 assignment.
TEST_F(InstalledApps, DesktopEntryGivesNameAndDesktopId) {
    file("bin/kitty", 0755);
    const std::vector<DesktopEntry> entries = {
        {"other.desktop", "Other", "/usr/bin/other"},
        {"my-kitty.desktop", "My Kitty", "/usr/bin/kitty"},
        {"late-kitty.desktop", "Late Kitty", "kitty"},
        {"io.mpv.desktop", "Media Player",
         exec_program("env FOO=1 /usr/bin/mpv --player-operation-mode=pseudo-gui -- %U")},
    };
    EXPECT_EQ(installed_apps(Category::terminal, entries),
              (std::vector<InstalledApp>{{"kitty", "My Kitty", "my-kitty.desktop", false}}));
    EXPECT_EQ(installed_apps(Category::video_player, entries),
              (std::vector<InstalledApp>{{"mpv", "Media Player", "io.mpv.desktop", false}}));
}

TEST_F(InstalledApps, TheOptionsEntryGivesItsIcon) {
    file("bin/foot", 0755);
    DesktopEntry kitty{"kitty.desktop", "kitty", "kitty"};
    kitty.icon = "kitty";
    // This entry runs the same program and comes earlier in the list, so taking the first match
    // would give "old-icon". The entry whose id is the catalogue's goes before it.
    DesktopEntry other_alacritty{"alacritty-old.desktop", "Alacritty", "alacritty"};
    other_alacritty.icon = "old-icon";
    DesktopEntry alacritty{"org.alacritty.Alacritty.desktop", "Alacritty", "alacritty"};
    alacritty.icon = "/usr/share/pixmaps/Alacritty.svg";
    const std::vector<DesktopEntry> entries = {kitty, other_alacritty, alacritty};
    std::vector<std::pair<std::string, std::string>> icons;
    for (const InstalledApp& app : installed_apps(Category::terminal, entries)) {
        icons.emplace_back(app.id, app.icon);
    }
    // Alacritty's entry is the catalogue's desktop id; foot, found on PATH alone, has none.
    EXPECT_EQ(icons, (std::vector<std::pair<std::string, std::string>>{
                         {"alacritty", "/usr/share/pixmaps/Alacritty.svg"},
                         {"foot", ""},
                         {"kitty", "kitty"}}));
}

// The programs named inside the "sh -c" strings must not be taken for the entries' own, or mpv and
// vlc would be listed with neither of them found.
TEST_F(InstalledApps, ShellEntriesMakeNothingInstalled) {
    const std::vector<DesktopEntry> entries = {
        {"a.desktop", "A", exec_program("sh -c mpv")},
        {"b.desktop", "B", exec_program("/bin/sh -c \"vlc --x\"")},
    };
    EXPECT_TRUE(installed_apps(Category::video_player, entries).empty());
}

TEST_F(InstalledApps, SortsByUnsignedBytes) {
    // Catalogue order is zathura, evince, okular, mupdf, qpdfview.
    file("bin/zathura", 0755);
    file("bin/mupdf", 0755);
    file("bin/qpdfview", 0755);
    std::vector<std::string> names;
    for (const InstalledApp& app : installed_apps(Category::pdf_viewer, {}))
        names.push_back(app.name);
    // Capitals sort before small letters: "Z" is 0x5A and "q" is 0x71, so Zathura precedes
    // qpdfview, which an order that ignores case would turn round.
    EXPECT_EQ(names, (std::vector<std::string>{"MuPDF", "Zathura", "qpdfview"}));

    // Names from entries take part in the sort. "zet" precedes "zeta" as its prefix, and the
    // accented capital starts with the byte 0xC3, above "z" at 0x7A, so zathura goes last. With
    // signed bytes it would go first.
    const std::vector<DesktopEntry> entries = {
        {"z.desktop", "\u00C9mile", "zathura"},
        {"e.desktop", "zeta", "evince"},
        {"o.desktop", "zet", "okular"},
    };
    std::vector<std::string> ids;
    for (const InstalledApp& app : installed_apps(Category::pdf_viewer, entries))
        ids.push_back(app.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"mupdf", "qpdfview", "okular", "evince", "zathura"}));
}

// The entries are listed in an order other than the catalogue's, so a sort that is not stable, or
// a list built in entry order, would show.
TEST_F(InstalledApps, EqualNamesKeepCatalogueOrder) {
    const std::vector<DesktopEntry> entries = {
        {"q.desktop", "Viewer", "qpdfview"}, {"o.desktop", "Viewer", "okular"},
        {"m.desktop", "Viewer", "mupdf"},    {"e.desktop", "Viewer", "evince"},
        {"z.desktop", "Viewer", "zathura"},
    };
    std::vector<std::string> ids;
    for (const InstalledApp& app : installed_apps(Category::pdf_viewer, entries))
        ids.push_back(app.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"zathura", "evince", "okular", "mupdf", "qpdfview"}));
}

// Every catalogue program, in every category, gets the same desktop entry from installed_apps as
// from program_entry, over entries whose programs match in all the ways and near-misses, and that
// differ in every criterion of the rule: declared types, the catalogue's id, the program's name,
// an Exec that takes files.
TEST_F(InstalledApps, AgreesWithProgramEntry) {
    std::vector<DesktopEntry> entries;
    // Desktop ids already handed out. A program may stand in more than one category, and the check
    // against this set keeps a special id from being given twice.
    std::set<std::string> used;
    int number = 0;
    // Appends one entry whose traits follow from its running number n, with periods 2, 3, 5 and 7
    // so that they combine in many ways. For n = 16 the id is first made from the program's name
    // (16 % 5 is 1) and then replaced by the catalogue's id (16 % 7 is 2), if both are free; it
    // declares one type (16 % 3 is 1) and has the last flag set.
    auto add = [&](Category category, const CatalogEntry& item, std::string program) {
        const int n = number++;
        std::string id = "e" + std::to_string(n) + ".desktop";
        const std::string named = std::string(item.id) + ".desktop";
        if (n % 5 == 1 && !used.contains(named)) id = named;
        if (n % 7 == 2 && !item.desktop_id.empty() &&
            !used.contains(std::string(item.desktop_id))) {
            id = std::string(item.desktop_id);
        }
        used.insert(id);
        std::string declared;
        const auto types = association_types(category);
        // Declares the first n % 3 types of the category, fewer when it has fewer, each closed by
        // a semicolon as in a MimeType value.
        for (std::size_t k = 0; k < types.size() && k < static_cast<std::size_t>(n % 3); ++k) {
            declared += std::string(types[k]) + ";";
        }
        entries.push_back({id, id, std::move(program), declared, n % 2 == 0});
    };
    for (Category category : kAllCategories) {
        for (const CatalogEntry& item : catalog_entries(category)) {
            const std::string id(item.id);
            // Which form comes first varies with the id, so each form is the winner somewhere.
            switch (number % 4) {
                case 0:
                    add(category, item, "/usr/bin/" + id + "/..");
                    break;
                case 1:
                    add(category, item, "/usr/bin/x" + id);
                    break;
                case 2:
                    add(category, item, "/usr/bin/" + id + "/./");
                    break;
                default:
                    break;
            }
            if (number % 3 == 0) add(category, item, id);
            // Added for every program, whatever the switch chose, so each has at least one true
            // match. The count of catalogue programs checked below depends on it.
            add(category, item, "/opt/" + id + "/bin/" + id);
        }
    }
    // An entry without a program must be passed over by both routes.
    entries.push_back({"none.desktop", "None", std::nullopt});

    for (Category category : kAllCategories) {
        const std::vector<InstalledApp> apps = installed_apps(category, entries);
        // The near misses that declare the category's types, such as /usr/bin/xkitty, are
        // installed programs of their own and follow the catalogue's as options beyond it; they
        // take their entry by the same rule.
        std::size_t from_catalog = 0;
        for (const InstalledApp& app : apps) {
            for (const CatalogEntry& item : catalog_entries(category)) {
                if (item.id == app.id) ++from_catalog;
            }
        }
        // Makes sure that no catalogue program has dropped out of the list; the loop below checks
        // only what is listed and would not notice.
        ASSERT_EQ(from_catalog, catalog_entries(category).size());
        for (const InstalledApp& app : apps) {
            SCOPED_TRACE("id: " + app.id);
            // The expected entry comes from a direct search by the rule for this category and id,
            // independent of how installed_apps walks the entries.
            const DesktopEntry* expected = program_entry(entries, entry_rule(category, app.id));
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(app.desktop_id, expected->desktop_id);
            EXPECT_EQ(app.name, expected->name);
        }
    }
}

// The one pass over the entries for every category gives each category what installed_apps
// gives it alone: entries that match in different ways, programs only on PATH, programs that
// appear in more than one place, and missing ones.
TEST_F(InstalledApps, AllCategoriesAtOnceMatchOneByOne) {
    std::vector<DesktopEntry> entries;
    int number = 0;
    for (Category category : kAllCategories) {
        for (const CatalogEntry& item : catalog_entries(category)) {
            const std::string id(item.id);
            // Taken before the switch advances the counter, so program 6 gets "6.desktop" and then
            // case 1.
            const std::string desktop_id = std::to_string(number) + ".desktop";
            // Five situations in turn: a full path, two entries, a file on PATH with no entry, a
            // path ending in "/./", and nothing at all. In case 1 the first program is the raw
            // string "env A=1 " plus the id; it has no slash, so its last component is the whole
            // string and only the second, bare entry matches. The "Z " and "a " prefixes move
            // names about in the sorted lists.
            switch (number++ % 5) {
                case 0:
                    entries.push_back({desktop_id, std::string("Z ").append(id), "/usr/bin/" + id});
                    break;
                case 1:
                    entries.push_back({desktop_id, std::string("a ").append(id), "env A=1 " + id});
                    entries.push_back({desktop_id + "2", id, id});
                    break;
                case 2:
                    file("bin/" + id, 0755);
                    break;
                case 3:
                    entries.push_back({desktop_id, id, "/opt/" + id + "/./"});
                    break;
                default:
                    break;
            }
        }
    }
    const auto all = installed_apps_of_all(entries);
    std::size_t listed = 0;
    for (Category category : kAllCategories) {
        SCOPED_TRACE(std::string(category_key(category)));
        // Compares whole lists, so the order and every compared field must agree, not only which
        // programs are present.
        EXPECT_EQ(all[category_index(category)], installed_apps(category, entries));
        listed += all[category_index(category)].size();
    }
    // Two empty lists would also be equal; this floor shows that the comparison had real content.
    EXPECT_GT(listed, 40u);
}

using IsInstalled = testing::PathFixture;

// A bare name is looked up on PATH, so mytool, which lies outside it, is found only by its full
// path. A path must still lead to an executable file.
TEST_F(IsInstalled, PathAndAbsolutePaths) {
    file("bin/tool", 0755);
    const std::string local = file("local/bin/mytool", 0755);
    const std::string plain = file("local/bin/plain", 0644);
    EXPECT_TRUE(is_installed("tool", {}));
    EXPECT_TRUE(is_installed(local, {}));
    EXPECT_FALSE(is_installed("mytool", {}));
    EXPECT_FALSE(is_installed(plain, {}));
    EXPECT_FALSE(is_installed("", {}));
}

// The id is shortened to its last component before it is compared with the programs of entries, so
// "/somewhere/else/weird-app" counts as installed through "/usr/bin/weird-app" although its own
// path need not exist. "/opt/.." has no last component and matches only as a whole.
TEST_F(IsInstalled, MatchesProgramsOfEntriesByShortForm) {
    const std::vector<DesktopEntry> entries = {
        {"none.desktop", "None", std::nullopt},   {"weird.desktop", "Weird", "/usr/bin/weird-app"},
        {"bare.desktop", "Bare", "bare"},         {"up.desktop", "Up", "/opt/.."},
        {"dot.desktop", "Dot", "/opt/dotted/./"},
    };
    EXPECT_TRUE(is_installed("weird-app", entries));
    EXPECT_TRUE(is_installed("/usr/bin/weird-app", entries));
    EXPECT_TRUE(is_installed("/somewhere/else/weird-app", entries));
    EXPECT_TRUE(is_installed("/opt/bin/bare/", entries));
    EXPECT_TRUE(is_installed("/opt/..", entries));
    EXPECT_TRUE(is_installed("dotted", entries));
    EXPECT_TRUE(is_installed("/usr/bin/dotted/.", entries));
    // None of these equals a program or its last component: "otted" and "weird" are mere parts of
    // one, "/usr/bin/" shortens to "bin", ".." shortens to nothing, and "None" is an entry's
    // display name, which is not compared.
    EXPECT_FALSE(is_installed("otted", entries));
    EXPECT_FALSE(is_installed("weird", entries));
    EXPECT_FALSE(is_installed("/usr/bin/", entries));
    EXPECT_FALSE(is_installed("..", entries));
    EXPECT_FALSE(is_installed("None", entries));
}

}  // namespace
}  // namespace vorlen
