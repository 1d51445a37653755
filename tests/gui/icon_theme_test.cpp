// The icon theme lookup over a small tree of themes in a temporary folder.

#include "gui/icon_theme.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::TempDir;

// ---- the index parser -----------------------------------------------------------------------

TEST(IconThemeIndex, ReadsTheFoldersTheirTypesAndDefaults) {
    // The text mixes CRLF and LF line ends and puts spaces around a key and its values. It also
    // has mismatches both ways: "unlisted-twice" is listed but has no group, and "not/listed" has
    // a group but is not listed. Neither may appear in the result.
    const IconThemeIndex index = parse_icon_theme_index(
        "# a comment\r\n"
        "[Icon Theme]\r\n"
        "Name=Mine\r\n"
        " Inherits = Parent , ,hicolor\r\n"
        "Directories=16x16/apps,scalable/apps,22x22/apps,nosize/apps,unlisted-twice\n"
        "ScaledDirectories=16x16@2/apps\n"
        "\n"
        "[16x16/apps]\n"
        "Size=16\n"
        "Type=Fixed\n"
        "[scalable/apps]\n"
        "Size=48\n"
        "MinSize=8\n"
        "MaxSize=512\n"
        "Type=Scalable\n"
        "[22x22/apps]\n"
        "Size=22\n"
        "Threshold=4\n"
        "Type=Threshold\n"
        "[nosize/apps]\n"
        "Type=Fixed\n"
        "[16x16@2/apps]\n"
        "Size=16\n"
        "Scale=2\n"
        "Type=Strange\n"
        "[not/listed]\n"
        "Size=32\n");
    // The blank item between the two commas is dropped, and neither the spaces nor the carriage
    // return stay in the names.
    EXPECT_EQ(index.inherits, (std::vector<std::string>{"Parent", "hicolor"}));
    // The fields are path, size, scale, type, smallest size, largest size and threshold. Where the
    // index is silent, both limits take the value of Size, the scale is 1 and the threshold is 2.
    // Scaled folders follow the ordinary ones, an order that matters because the lookup prefers
    // the earlier folder.
    const std::vector<IconThemeDir> expected{
        {"16x16/apps", 16, 1, IconDirType::fixed, 16, 16, 2},
        {"scalable/apps", 48, 1, IconDirType::scalable, 8, 512, 2},
        {"22x22/apps", 22, 1, IconDirType::threshold, 22, 22, 4},
        // No Size: left out. An unknown Type is Threshold.
        {"16x16@2/apps", 16, 2, IconDirType::threshold, 16, 16, 2},
    };
    EXPECT_EQ(index.dirs, expected);
}

TEST(IconThemeIndex, AnEmptyOrGroupLessTextHasNothing) {
    // The last two texts list a folder whose Size is negative or has a letter after the digits.
    // Such a folder is dropped whole: "12x" is not read as 12.
    for (const char* text : {"", "Directories=16x16/apps\n[16x16/apps]\nSize=16\n",
                             "[Icon Theme]\n", "[Icon Theme]\nDirectories=a\n[a]\nSize=-3\n",
                             "[Icon Theme]\nDirectories=a\n[a]\nSize=12x\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_icon_theme_index(text), IconThemeIndex{});
    }
}

TEST(IconThemeIndex, GtkSettingsNameTheTheme) {
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    // The key must match in full, so gtk-theme-name is passed over, and it counts only inside
    // [Settings]. Surrounding quotes are removed but the space within "Numix Circle" stays. An
    // empty value counts as no name, the same as a missing key.
    const Case cases[] = {
        {"[Settings]\ngtk-icon-theme-name=Papirus-Dark\n", "Papirus-Dark"},
        {"[Settings]\r\ngtk-theme-name=Adwaita\r\n gtk-icon-theme-name = Breeze \r\n", "Breeze"},
        {"[Settings]\ngtk-icon-theme-name=\"Numix Circle\"\n", "Numix Circle"},
        {"[Other]\ngtk-icon-theme-name=Wrong\n", std::nullopt},
        {"[Settings]\ngtk-icon-theme-name=\n", std::nullopt},
        {"gtk-icon-theme-name=NoGroup\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gtk_icon_theme_name(c.text), c.name);
    }
}

TEST(IconThemeIndex, FoldersMatchAndMeasureSizesAsTheRulesSay) {
    const IconThemeDir fixed{"f", 32, 1, IconDirType::fixed, 32, 32, 2};
    const IconThemeDir fixed2{"f2", 16, 2, IconDirType::fixed, 16, 16, 2};
    const IconThemeDir scalable{"s", 48, 1, IconDirType::scalable, 16, 256, 2};
    const IconThemeDir threshold{"t", 22, 1, IconDirType::threshold, 22, 22, 3};
    // What an index file can say: no sum of these may overflow.
    const IconThemeDir huge{"h", INT_MAX, 1, IconDirType::threshold, INT_MAX, INT_MAX, INT_MAX};
    // The size times the scale of this folder is far beyond an int, so the product needs a wider
    // type or a limit.
    const IconThemeDir huge_scaled{"hs", INT_MAX, INT_MAX, IconDirType::fixed, INT_MAX, INT_MAX, 2};
    struct Case {
        // Points at one of the folders above, which outlive the table.
        const IconThemeDir* dir;
        int size, scale;
        bool matches;
        int distance;
    };
    // Sizes are compared in real pixels, size times scale. The fixed 16@2 folder measures 32, so a
    // request for 16@1 is 32 - 16 = 16 away. The threshold folder covers 22 - 3 = 19 to 22 + 3 =
    // 25, and distance counts from the nearer end: 30 is 5 away, and 13@2, being 26, is 1 away. A
    // match also needs equal scales, which is why some rows have distance 0 without matching. The
    // last row is held at INT_MAX - 1 because the true difference does not fit an int.
    const Case cases[] = {
        {&fixed, 32, 1, true, 0},
        {&fixed, 31, 1, false, 1},
        {&fixed, 16, 2, false, 0},
        {&fixed2, 16, 2, true, 0},
        {&fixed2, 16, 1, false, 16},
        {&fixed2, 32, 1, false, 0},
        {&scalable, 16, 1, true, 0},
        {&scalable, 256, 1, true, 0},
        {&scalable, 8, 1, false, 8},
        {&scalable, 300, 1, false, 44},
        {&scalable, 16, 2, false, 0},
        {&threshold, 19, 1, true, 0},
        {&threshold, 25, 1, true, 0},
        {&threshold, 18, 1, false, 1},
        {&threshold, 30, 1, false, 5},
        {&threshold, 13, 2, false, 1},
        {&huge, 13, 1, true, 0},
        {&huge, 13, 2, false, 0},
        {&huge_scaled, 13, 1, false, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir->path + " " + std::to_string(c.size) + "@" + std::to_string(c.scale));
        EXPECT_EQ(icon_dir_matches(*c.dir, c.size, c.scale), c.matches);
        EXPECT_EQ(icon_dir_distance(*c.dir, c.size, c.scale), c.distance);
    }
}

// ---- the lookup -----------------------------------------------------------------------------

class IconLookupTest : public ::testing::Test {
  protected:
    // Four base folders: the user's data, the system's data, ~/.icons and the pixmaps.
    void SetUp() override {
        // Mine has no 48-pixel folder, and its scalable one starts at 64, so a request for 48 has
        // to fall back on the closest folder.
        tmp_.write("data/icons/Mine/index.theme",
                   "[Icon Theme]\nName=Mine\nInherits=Parent\n"
                   "Directories=32x32/apps,scalable/apps\nScaledDirectories=16x16@2/apps\n"
                   "[32x32/apps]\nSize=32\nType=Fixed\n"
                   "[16x16@2/apps]\nSize=16\nScale=2\nType=Fixed\n"
                   "[scalable/apps]\nSize=64\nMinSize=64\nMaxSize=256\nType=Scalable\n");
        // The parent inherits the child back: each theme is looked in once.
        tmp_.write("system/icons/Parent/index.theme",
                   "[Icon Theme]\nInherits=Mine,hicolor\nDirectories=48x48/apps\n"
                   "[48x48/apps]\nSize=48\n");
        // The order of the folders is part of the test: 48x48 stands before scalable, and both fit
        // a request for 48. With the usual threshold of 2, 16x16 covers 14 to 18 and 48x48 covers
        // 46 to 50.
        tmp_.write("system/icons/hicolor/index.theme",
                   "[Icon Theme]\nDirectories=16x16/apps,48x48/apps,scalable/apps\n"
                   "[16x16/apps]\nSize=16\nType=Threshold\n"
                   "[48x48/apps]\nSize=48\nType=Threshold\n"
                   "[scalable/apps]\nSize=128\nMinSize=1\nMaxSize=256\nType=Scalable\n");
        // "own" lies in the user's theme, in hicolor and in the pixmaps, so the path returned
        // shows which place was preferred. Other names exist in one place only, to show that the
        // search gets that far.
        for (const char* file : {"data/icons/Mine/32x32/apps/own.png",
                                 "data/icons/Mine/16x16@2/apps/own.png",
                                 "system/icons/hicolor/48x48/apps/own.png",
                                 "system/icons/Parent/48x48/apps/inherited.png",
                                 "system/icons/hicolor/48x48/apps/inherited.png",
                                 "system/icons/hicolor/48x48/apps/gthumb.png",
                                 "system/icons/hicolor/16x16/apps/sized.png",
                                 "system/icons/hicolor/48x48/apps/sized.png",
                                 "system/icons/hicolor/48x48/apps/atril.png",
                                 "system/icons/hicolor/scalable/apps/atril.svg",
                                 "system/icons/hicolor/scalable/apps/mini.xterm.svg",
                                 "system/icons/hicolor/48x48/apps/withext.png",
                                 "system/icons/hicolor/48x48/apps/both.xpm",
                                 "system/icons/hicolor/48x48/apps/both.svg",
                                 "data/icons/hicolor/48x48/apps/user-local.png",
                                 "home/.icons/hicolor/16x16/apps/dot-icons.png",
                                 "data/icons/loose.svg",
                                 "pixmaps/xterm.xpm",
                                 "pixmaps/own.png",
                                 "elsewhere/brave.png"}) {
            // The lookup goes by file names alone, so the content need not be a picture.
            tmp_.write(file, "not decoded here");
        }
        // Writing a file below it makes folder.png a directory, so a check for mere existence
        // would wrongly accept it as an icon.
        tmp_.write("system/icons/hicolor/16x16/apps/folder.png/keep", "a folder, not an icon");
    }

    // The order is the order of preference: where two base folders could both supply an icon, the
    // earlier one is searched first.
    std::vector<std::string> bases() const {
        return {tmp_.file("data/icons"), tmp_.file("system/icons"), tmp_.file("home/.icons"),
                tmp_.file("pixmaps")};
    }

    // GoogleTest builds a new fixture for every test, so each one gets a tree of its own.
    TempDir tmp_;
};

TEST_F(IconLookupTest, NamesPathsAndSizesFindTheirFiles) {
    struct Case {
        const char* theme;
        const char* icon;
        int size, scale;
        const char* expected;  // relative to the temporary folder; null: none
    };
    // For "sized", 20 is 2 from the end of 16x16 (18) and 26 from the start of 48x48 (46), so
    // 16x16 wins; 40 is 22 and 6 away, so 48x48 wins. At scale 2, 13 means 26 pixels, 8 and 20
    // away, and 24 means 48, inside the larger folder. For "own" at 48 in Mine, the 32x32 folder
    // and the 16x16@2 folder are both 16 pixels away, and the one listed first is taken.
    const Case cases[] = {
        // The user's theme first, at the size that fits; the scaled folder at scale 2.
        {"Mine", "own", 32, 1, "data/icons/Mine/32x32/apps/own.png"},
        {"Mine", "own", 16, 2, "data/icons/Mine/16x16@2/apps/own.png"},
        // No folder of the theme fits exactly: its closest one still wins over hicolor.
        {"Mine", "own", 48, 1, "data/icons/Mine/32x32/apps/own.png"},
        // Without a user theme, hicolor; the pixmaps come last.
        {"", "own", 48, 1, "system/icons/hicolor/48x48/apps/own.png"},
        {"NoSuchTheme", "own", 16, 1, "system/icons/hicolor/48x48/apps/own.png"},
        // Inherited before hicolor.
        {"Mine", "inherited", 48, 1, "system/icons/Parent/48x48/apps/inherited.png"},
        {"", "inherited", 48, 1, "system/icons/hicolor/48x48/apps/inherited.png"},
        // One size only: found at any size.
        {"Mine", "gthumb", 16, 1, "system/icons/hicolor/48x48/apps/gthumb.png"},
        {"", "gthumb", 16, 2, "system/icons/hicolor/48x48/apps/gthumb.png"},
        // The closest of two sizes.
        {"", "sized", 16, 1, "system/icons/hicolor/16x16/apps/sized.png"},
        {"", "sized", 20, 1, "system/icons/hicolor/16x16/apps/sized.png"},
        {"", "sized", 40, 1, "system/icons/hicolor/48x48/apps/sized.png"},
        {"", "sized", 13, 2, "system/icons/hicolor/16x16/apps/sized.png"},
        {"", "sized", 24, 2, "system/icons/hicolor/48x48/apps/sized.png"},
        // The first folder in the index that fits: scalable for 32, 48x48 for 48.
        {"", "atril", 32, 1, "system/icons/hicolor/scalable/apps/atril.svg"},
        {"", "atril", 48, 1, "system/icons/hicolor/48x48/apps/atril.png"},
        // A dot in a name is part of it.
        {"", "mini.xterm", 16, 1, "system/icons/hicolor/scalable/apps/mini.xterm.svg"},
        // An extension written in the entry.
        {"", "withext.png", 48, 1, "system/icons/hicolor/48x48/apps/withext.png"},
        // png before svg before xpm in one folder.
        {"", "both", 48, 1, "system/icons/hicolor/48x48/apps/both.svg"},
        // Themed folders of every base folder: the user's data and ~/.icons.
        {"", "user-local", 48, 1, "data/icons/hicolor/48x48/apps/user-local.png"},
        {"", "dot-icons", 16, 1, "home/.icons/hicolor/16x16/apps/dot-icons.png"},
        // Unthemed: a base folder itself, then the pixmaps.
        {"", "loose", 16, 1, "data/icons/loose.svg"},
        {"Mine", "xterm", 16, 1, "pixmaps/xterm.xpm"},
        // An absolute path as it stands, when it is a file.
        {"", "@elsewhere/brave.png", 16, 1, "elsewhere/brave.png"},
        {"", "@elsewhere/missing.png", 16, 1, nullptr},
        {"", "@system/icons/hicolor", 16, 1, nullptr},
        // Nothing of the name; a folder of the name is no icon; names do not climb out.
        {"Mine", "missing", 16, 1, nullptr},
        {"", "folder", 16, 1, nullptr},
        {"", "../icons/loose", 16, 1, nullptr},
        {"", "hicolor/48x48/apps/own", 16, 1, nullptr},
        {"", "", 16, 1, nullptr},
    };
    for (const Case& c : cases) {
        std::string icon = c.icon;
        // The table cannot know the path of the temporary folder, so a leading @ marks an entry to
        // be made absolute here. For such entries the theme and the size play no part in the
        // expected result.
        if (icon.starts_with('@')) icon = tmp_.file(icon.substr(1));
        SCOPED_TRACE(std::string(c.theme) + " " + icon + " " + std::to_string(c.size) + "@" +
                     std::to_string(c.scale));
        // A null pointer in the table becomes nullopt; it must not reach tmp_.file(), which needs
        // a name.
        const std::optional<std::string> expected =
            c.expected == nullptr ? std::nullopt : std::optional(tmp_.file(c.expected));
        EXPECT_EQ(find_icon_file(icon, c.size, c.scale, c.theme, bases()), expected);
    }
}

TEST_F(IconLookupTest, ThemesAreReadOnceEachInLookupOrder) {
    // Mine inherits Parent, and Parent names Mine again before hicolor. The loader has to remember
    // the themes it has taken, or this circle would not end.
    const IconThemeSet set = load_icon_themes("Mine", bases());
    std::vector<std::string> names;
    for (const auto& theme : set.themes) names.push_back(theme.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Mine", "Parent", "hicolor"}));
    // Hicolor's folders that exist, each with every base folder that holds it.
    ASSERT_EQ(set.themes[2].dirs.size(), 3u);
    // Position 1 is 48x48/apps because the folders keep the order of the index.
    EXPECT_EQ(set.themes[2].dirs[1].dir.path, "48x48/apps");
    // The base folders keep their order too, the user's data before the system's. The ~/.icons
    // folder has hicolor icons only in 16x16, so it is absent here.
    EXPECT_EQ(set.themes[2].dirs[1].folders,
              (std::vector<std::string>{tmp_.file("data/icons/hicolor/48x48/apps"),
                                        tmp_.file("system/icons/hicolor/48x48/apps")}));
}

TEST(IconLookup, HicolorWithoutAnIndexStillFindsApplicationIcons) {
    TempDir tmp;
    // No index.theme is written for hicolor, so the lookup has to know the usual folders of that
    // theme by itself.
    tmp.write("icons/hicolor/48x48/apps/haruna.png", "x");
    tmp.write("icons/hicolor/scalable/apps/kwrite.svg", "x");
    const std::vector<std::string> bases{tmp.file("icons")};
    // Only a 48-pixel file exists, so a request for 16 still gets it as the closest.
    EXPECT_EQ(find_icon_file("haruna", 16, 1, "", bases),
              tmp.file("icons/hicolor/48x48/apps/haruna.png"));
    EXPECT_EQ(find_icon_file("kwrite", 16, 1, "", bases),
              tmp.file("icons/hicolor/scalable/apps/kwrite.svg"));
    // A theme without an index is no theme.
    tmp.write("icons/Unindexed/48x48/apps/other.png", "x");
    // The same layout under another name gives nothing: the folders assumed for hicolor without an
    // index are not assumed for other themes.
    EXPECT_EQ(find_icon_file("other", 48, 1, "Unindexed", bases), std::nullopt);
}

TEST(IconLookup, SessionFoldersAndThemeComeFromTheEnvironment) {
    TempDir tmp;
    EnvGuard env;
    env.set("HOME", tmp.file("home"));
    // The data and config folders are set as well as HOME, so that values from the session running
    // the tests cannot leak into the result.
    env.set("XDG_DATA_HOME", tmp.file("data"));
    env.set("XDG_DATA_DIRS", tmp.file("a") + ":" + tmp.file("b"));
    env.set("XDG_CONFIG_HOME", tmp.file("config"));
    // The user's data comes first, then the entries of XDG_DATA_DIRS in their written order, then
    // ~/.icons and the fixed pixmaps folder. Nothing has been created under the temporary folder
    // yet, so the list is built without leaving out folders that do not exist.
    EXPECT_EQ(
        icon_base_folders(),
        (std::vector<std::string>{tmp.file("data/icons"), tmp.file("a/icons"), tmp.file("b/icons"),
                                  tmp.file("home/.icons"), "/usr/share/pixmaps"}));
    // Without a settings file the name is empty rather than an error.
    EXPECT_EQ(user_icon_theme(), "");
    tmp.write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Papirus\n");
    // The file appeared after the first call, so this also shows that the earlier empty answer was
    // not kept.
    EXPECT_EQ(user_icon_theme(), "Papirus");
}

}  // namespace
}  // namespace vorlen
