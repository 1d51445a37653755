/*
 * Pins down the theme code from single colour strings up to a loaded palette. The first tests call
 * the parser, the premultiplication and the stamp comparison directly; the later ones write
 * stylesheets into the temporary folder of TempHome and read them back through read_stylesheet or
 * load_theme. Import limits can't be seen in the resulting table alone, so several tests also
 * count file opens with OpenCounter, which has to be created after the files are written and
 * before they are read. The palette tests depend on the environment that TempHome clears and
 * points into its folder, and the change tests run load, edit, theme_changed and reload_palette in
 * that order. The last tests check the stylesheets shipped in VORLEN_RESOURCES_DIR against the
 * same rules.
 */
#include "theme/theme.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "theme/theme_fixture.h"

namespace vorlen {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Color
// and not move into the unnamed one below. The casts to int print the channels as numbers, where a
// byte type would go out as a character.
void PrintTo(const Color& color, std::ostream* out) {
    *out << "(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", "
         << int(color.a) << ")";
}

namespace {

using testing_theme::OpenCounter;
using testing_theme::TempHome;

// ---------------------------------------------------------------------------------------------
// Colour values

struct ColorCase {
    const char* value;
    // Empty means that the parser has to refuse the value.
    std::optional<Color> expected;
};

// Hex colours take 3, 6 or 8 digits, and a short digit is doubled: #abc is aa, bb, cc, or 170,
// 187, 204. Out-of-range input is treated in two ways: a colour channel above 255 makes the whole
// value invalid, while an alpha outside 0 to 1 is clamped. Arguments beyond the needed three or
// four are ignored, even when they are not numbers.
TEST(ThemeColor, ReadsTheStylesheetColourForms) {
    const std::optional<Color> invalid;
    // Alpha is scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 0.25 gives
    // 63.75 and so 64, 0.998 gives 254.49 and so 254, and 0.002 gives 0.51 and so 1. A NaN counts
    // as 0, and a number too large for a double, such as 1e999, ends at 255 like infinity.
    const ColorCase cases[] = {
        {"#fff", Color{255, 255, 255, 255}},
        {"#abc", Color{170, 187, 204, 255}},
        {"#3590bd", Color{53, 144, 189, 255}},
        {"#3590BD", Color{53, 144, 189, 255}},
        {"#FFFFFF80", Color{255, 255, 255, 128}},
        {"#00000000", Color{0, 0, 0, 0}},
        {"#ffff", invalid},
        {"#fffff", invalid},
        {"#fffffff", invalid},
        {"#fffffffff", invalid},
        {"#", invalid},
        {"#ggg", invalid},
        {"#12345g", invalid},
        {"#+ff", invalid},
        {"# ff", invalid},
        {"#\xc3\xa9"
         "f",
         invalid},                               // three bytes, one of them not a digit
        {"#\xc3\xa9\xc3\xa9\xc3\xa9", invalid},  // six bytes
        {"rgb(1, 2, 3)", Color{1, 2, 3, 255}},
        {"rgb( +10 ,20,\t30 )", Color{10, 20, 30, 255}},
        {"rgb(0255,0,000)", Color{255, 0, 0, 255}},
        {"rgb(1,2,3,4)", Color{1, 2, 3, 255}},
        {"rgb(1,2,3,junk)", Color{1, 2, 3, 255}},
        {"rgb(256,0,0)", invalid},
        {"rgb(99999999999999999999,0,0)", invalid},
        {"rgb(1,2)", invalid},
        {"rgb(1.5,2,3)", invalid},
        {"rgb(-1,2,3)", invalid},
        {"rgb(+,2,3)", invalid},
        {"rgb(,2,3)", invalid},
        {"rgb()", invalid},
        {"rgb(1,2,3", invalid},
        {"RGB(1,2,3)", invalid},
        {"rgba(1, 2, 3, 0.5)", Color{1, 2, 3, 128}},
        {"rgba(1,2,3,1.5)", Color{1, 2, 3, 255}},
        {"rgba(1,2,3,-1)", Color{1, 2, 3, 0}},
        {"rgba(1,2,3,nan)", Color{1, 2, 3, 0}},
        {"rgba(1,2,3,NaN)", Color{1, 2, 3, 0}},
        {"rgba(1,2,3,inf)", Color{1, 2, 3, 255}},
        {"rgba(1,2,3,-infinity)", Color{1, 2, 3, 0}},
        {"rgba(1,2,3,1e999)", Color{1, 2, 3, 255}},
        {"rgba(1,2,3,+0.25)", Color{1, 2, 3, 64}},
        {"rgba(1,2,3,.5)", Color{1, 2, 3, 128}},
        {"rgba(1,2,3,5e-1)", Color{1, 2, 3, 128}},
        {"rgba(1,2,3,0x1p-1)", Color{1, 2, 3, 128}},
        {"rgba(1,2,3,0.998)", Color{1, 2, 3, 254}},
        {"rgba(1,2,3,0.002)", Color{1, 2, 3, 1}},
        {"rgba(1,2,3, 0.5 ,9)", Color{1, 2, 3, 128}},
        {"rgba(1,2,3)", invalid},
        {"rgba(1,2,3,half)", invalid},
        {"rgba(1,2,3,)", invalid},
        {"rgba(1,2,3,0.5x)", invalid},
        {"rgba(1,2,3,+-1)", invalid},
        {"rgba(1,2,3,50%)", invalid},
        {"rgba(1,2,256,1)", invalid},
        {"red", invalid},
        {"@vorlen_bg", invalid},
        {"", invalid},
        {"rgb(1,2,3) /* note */", invalid},
        {"shade(#fff, 0.5)", invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse_color(c.value), c.expected);
    }
}

// A channel becomes channel * alpha / 255, rounded to the nearest. Truncating would break the
// fourth row: 17 * 252 / 255 is 16.8 and has to stay 17. In the last row 176 * 87 / 255 is 60.05,
// which gives 60.
TEST(ThemeColor, PremultipliesOnEntry) {
    const std::array<std::pair<Color, Color>, 5> cases{{
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}},
        {{255, 128, 0, 128}, {128, 64, 0, 128}},
        {{17, 19, 22, 252}, {17, 19, 22, 252}},
        {{176, 191, 203, 87}, {60, 65, 69, 87}},
    }};
    for (const auto& [unmultiplied, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(unmultiplied));
        EXPECT_EQ(premultiply(unmultiplied), expected);
    }
}

// The palette holds premultiplied colours, so the two translucent entries are compared after
// premultiply: the border is stored as 15, 40, 53 with alpha 71. Opaque colours are the same
// before and after, so they can be written plainly.
TEST(ThemeColor, FallbackPaletteIsDark) {
    const Palette palette = fallback_palette();
    EXPECT_EQ(palette.bg, (Color{17, 19, 22, 255}));
    EXPECT_EQ(palette.bg_alpha, premultiply({17, 19, 22, 252}));
    EXPECT_EQ(palette.border, premultiply({53, 144, 189, 71}));
    EXPECT_EQ(palette.danger, (Color{235, 69, 114, 255}));
    EXPECT_FALSE(palette.light);
}

// A time that could not be told is a value of its own: it equals another unknown time but no known
// one. The nanoseconds count too, so two writes within one second can still be told apart.
TEST(ThemeStamp, ComparesPresenceSizeAndTime) {
    const FileStamp missing;
    FileStamp with_time{true, 10, timespec{100, 5}};
    FileStamp other_nanos{true, 10, timespec{100, 6}};
    FileStamp other_size{true, 11, timespec{100, 5}};
    FileStamp no_time{true, 10, std::nullopt};
    EXPECT_TRUE(missing == FileStamp{});
    EXPECT_TRUE(with_time == (FileStamp{true, 10, timespec{100, 5}}));
    EXPECT_TRUE(no_time == (FileStamp{true, 10, std::nullopt}));
    EXPECT_FALSE(missing == with_time);
    EXPECT_FALSE(with_time == other_nanos);
    EXPECT_FALSE(with_time == other_size);
    EXPECT_FALSE(with_time == no_time);
}

// ---------------------------------------------------------------------------------------------
// Stylesheets

class ThemeStylesheet : public TempHome {
  protected:
    // The starting file is not put on the chain, so the chain begins empty and has to come back
    // empty, with a pop for each push. The check is an EXPECT because ASSERT macros return without
    // a value and can't be used in a function that returns one.
    ColorTable read(const std::string& relative) {
        ColorTable table;
        std::vector<std::string> chain;
        read_stylesheet(path(relative), table, chain);
        EXPECT_TRUE(chain.empty()) << "the import chain is left as it was given";
        return table;
    }
};

TEST_F(ThemeStylesheet, ReadsDefinitionLines) {
    write("css/a.css",
          "/* comment */\n"
          "@define-color one #010101;\n"
          "   @define-color two #020202   \r\n"
          "@define-color three\t#030303;;\n"
          "@define-color four\xc2\xa0#040404;\n"      // no-break space ends the name
          "@define-color five #050505; /* note */\n"  // a comment makes the value invalid
          "@define-color six\n"                       // no value
          "@define-color seven ;\n"                   // empty value
          "@define-color eight @one;\n"               // a reference is no colour
          "@Define-color nine #090909;\n"             // case matters
          "@define-color  #0a0a0a;\n"                 // no name before the blank
          "window { background: #0b0b0b; }\n"
          "@define-color one #111111;\n"             // later wins
          "@define-color last rgba(1, 2, 3, 0.5)");  // last line without "\n"
    // The whole table is compared, so this also proves that "five" to "nine" and the window rule
    // left no entry. A line that is refused doesn't stop the reading: "last" comes after them and
    // is still found.
    const ColorTable expected{
        {"one", {17, 17, 17, 255}}, {"two", {2, 2, 2, 255}}, {"three", {3, 3, 3, 255}},
        {"four", {4, 4, 4, 255}},   {"", {10, 10, 10, 255}}, {"last", {1, 2, 3, 128}},
    };
    EXPECT_EQ(read("css/a.css"), expected);
}

TEST_F(ThemeStylesheet, IgnoresFilesThatCannotBeRead) {
    // In UTF-8 the byte e9 must be followed by two continuation bytes, but a blank follows. The
    // whole file is dropped for it, including the valid definition on its second line.
    write("css/latin1.css", "/* caf\xe9 */\n@define-color vorlen_fg #ffffff;\n");
    std::filesystem::create_directories(path("css/folder.css"));
    // Opening a pipe that has no writer blocks by default, so a reader that treated it as a plain
    // file would hang here and not merely fail.
    ASSERT_EQ(::mkfifo(path("css/pipe.css").c_str(), 0600), 0);
    // The link leads to a device that delivers bytes without end, so the kind of file has to be
    // judged by the link's target.
    std::filesystem::create_symlink("/dev/zero", path("css/zero.css"));
    EXPECT_TRUE(read("css/latin1.css").empty());
    EXPECT_TRUE(read("css/missing.css").empty());
    EXPECT_TRUE(read("css/folder.css").empty());
    EXPECT_TRUE(read("css/pipe.css").empty());
    EXPECT_TRUE(read("css/zero.css").empty());
}

// An import acts as if the imported lines stood in its place. For "a" the value 0x22 is replaced
// by the imported 0x11, which is 17; for "b" the imported 0x11 is replaced by the later 0x33,
// which is 51.
TEST_F(ThemeStylesheet, ImportsTakeEffectWhereTheyStand) {
    write("css/base.css", "@define-color a #111111;\n@define-color b #111111;\n");
    write("css/main.css",
          "@define-color a #222222;\n"
          "@import url(base.css);\n"
          "@define-color b #333333;\n");
    const ColorTable table = read("css/main.css");
    EXPECT_EQ(table.at("a"), (Color{17, 17, 17, 255})) << "the import replaces what stands above";
    EXPECT_EQ(table.at("b"), (Color{51, 51, 51, 255})) << "a definition below the import wins";
}

TEST_F(ThemeStylesheet, ImportLineForms) {
    struct Case {
        const char* line;
        bool imported;
    };
    // The key "hit" is defined nowhere else, so its presence in the table shows that the import
    // was followed.
    write("css/sub/target.css", "@define-color hit #abcdef;\n");
    const std::string absolute = path("css/sub/target.css");
    const Case cases[] = {
        {"@import url(sub/target.css)", true},
        {"@import url(sub/target.css);", true},
        {"@import url(\"sub/target.css\");", true},
        {"@import url('sub/target.css')", true},
        {"@import url( \"\"sub/target.css\"\" );", true},
        {"@import url(\"'sub/target.css'\")", true},
        {"@import url(./sub//target.css)", true},
        {"  @import url(sub/target.css);  ", true},
        {"@import url(sub/target.css) screen;", false},
        {"@import url(sub/target.css", false},
        {"@import  url(sub/target.css)", false},
        {"@import URL(sub/target.css)", false},
        {"@import \"sub/target.css\";", false},
        {"@import url(\"\")", false},
        {"@import url(target.css)", false},  // relative to the importing file's folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Writing truncates the file, so the import line of the row before is gone.
        write("css/main.css", std::string(c.line) + "\n");
        EXPECT_EQ(read("css/main.css").contains("hit"), c.imported);
    }
    write("css/main.css", "@import url(" + absolute + ");\n");
    EXPECT_TRUE(read("css/main.css").contains("hit")) << "an absolute target replaces the folder";
    // This importing file lies one folder higher, so the same target needs a longer relative path.
    write("top.css", "@import url(css/sub/target.css)\n");
    EXPECT_TRUE(read("top.css").contains("hit"));
}

TEST_F(ThemeStylesheet, ImportsOfNestedFilesFollowTheirOwnFolder) {
    write("css/main.css", "@import url(sub/mid.css);\n");
    write("css/sub/mid.css", "@import url(leaf.css);\n");
    write("css/sub/leaf.css", "@define-color leaf #010203;\n");
    // A decoy: it would be read if the import in mid.css were resolved from the folder of the
    // starting file, css, and not from css/sub.
    write("css/leaf.css", "@define-color wrong #010203;\n");
    const ColorTable table = read("css/main.css");
    EXPECT_TRUE(table.contains("leaf"));
    EXPECT_FALSE(table.contains("wrong"));
}

TEST_F(ThemeStylesheet, SelfImportIsReadOnceMore) {
    write("css/self.css", "@define-color x #010101;\n@import url(self.css);\n");
    // The watch starts after the write, because opening the file for writing would be counted as
    // well.
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    const ColorTable table = read("css/self.css");
    // The first open is the starting file, which is not on the chain. Its import enters the file
    // once more and puts it there, so the import line met in that second reading is skipped.
    EXPECT_EQ(opens.take()["self.css"], 2);
    EXPECT_TRUE(table.contains("x"));
}

TEST_F(ThemeStylesheet, MutualImportsStopOnTheChain) {
    // a is read, then again inside its own import (the starting file is not on its chain), then
    // once more inside b; a file on the chain is never entered again.
    write("css/a.css", "@define-color c #010101;\n@import url(a.css);\n@import url(b.css);\n");
    write("css/b.css", "@define-color c #020202;\n@import url(a.css);\n");
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    const ColorTable table = read("css/a.css");
    const auto counts = opens.take();
    // The start reads a, its first import reads a again, and that one reads b, where a is already
    // on the chain. Back in the start, the second import reads b with only b on the chain, so b
    // enters a for the third time. That makes three readings of a and two of b.
    EXPECT_EQ(counts.at("a.css"), 3);
    EXPECT_EQ(counts.at("b.css"), 2);
    // The last reading is the one of a inside b, so its value overwrites the one b has just set.
    EXPECT_EQ(table.at("c"), (Color{1, 1, 1, 255}));
}

TEST_F(ThemeStylesheet, ChainComparesPathComponents) {
    // "a.css" and ".//a.css" name the same path; compared as text the inner readings would
    // enter each other once more.
    write("css/a.css", "@import url(a.css)\n@import url(.//a.css)\n");
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    (void)read("css/a.css");
    // One open for the start and one for each of its two import lines; inside those, both
    // spellings are found on the chain.
    EXPECT_EQ(opens.take()["a.css"], 3);
}

// The chain holds the files being read at the moment, not the ones seen so far. When x.css is
// done, shared.css is off the chain again, so y.css can import it too. Reading it again matters
// for the order, as a later import has to override earlier definitions.
TEST_F(ThemeStylesheet, FileImportedByTwoFilesIsReadTwice) {
    write("css/top.css", "@import url(x.css);\n@import url(y.css);\n");
    write("css/x.css", "@import url(shared.css);\n");
    write("css/y.css", "@import url(shared.css);\n");
    write("css/shared.css", "@define-color s #123456;\n");
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    EXPECT_TRUE(read("css/top.css").contains("s"));
    EXPECT_EQ(opens.take()["shared.css"], 2);
}

TEST_F(ThemeStylesheet, ImportsThatNeverRepeatArePruned) {
    // Each import names the same file through one more "sub/..", so no path repeats on the
    // chain; with two such imports per file the readings would double at every level.
    std::filesystem::create_directories(path("css/sub"));
    write("css/loop.css",
          "@define-color kept #0a0b0c;\n"
          "@import url(sub/../loop.css);\n"
          "@import url(sub/../loop.css);\n");
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    const ColorTable table = read("css/loop.css");
    EXPECT_EQ(table.at("kept"), (Color{10, 11, 12, 255}));
    const int count = opens.take()["loop.css"];
    // More than two opens shows that the paths really count as different and the chain alone
    // doesn't stop them. The upper bound rules out unchecked doubling: ten full levels would
    // already make 1 + 2 + ... + 512 = 1023 readings.
    EXPECT_GT(count, 2);
    EXPECT_LE(count, 1000);
}

TEST_F(ThemeStylesheet, SelfImportsThroughAFolderLinkStopAtTheWorkBudget) {
    // Every import line names the same file through one more link to its own folder, so none
    // repeats on the chain; without a budget for the whole reading each file read would run
    // all of its import lines again.
    std::filesystem::create_directories(path("css"));
    // The link points to its own folder, so link/loop.css, link/link/loop.css and so on are
    // different paths to one file.
    ASSERT_EQ(::symlink(".", path("css/link").c_str()), 0);
    std::string text = "@define-color kept #0a0b0c;\n";
    // Each import line is 28 bytes long, and so is the definition, so the file has 28028 bytes.
    // The limit below then works out as 4194304 / 28028 = 149, plus one.
    for (int i = 0; i < 1000; ++i) text += "@import url(link/loop.css);\n";
    write("css/loop.css", text);
    OpenCounter opens(path("css"));
    ASSERT_TRUE(opens.ok());
    const ColorTable table = read("css/loop.css");
    EXPECT_EQ(table.at("kept"), (Color{10, 11, 12, 255}));
    const int count = opens.take()["loop.css"];
    EXPECT_GT(count, 2);
    // 4 MiB in all: about 150 readings of this 28 KiB file.
    EXPECT_LE(static_cast<std::size_t>(count), (std::size_t{4} << 20) / text.size() + 1);
}

TEST_F(ThemeStylesheet, ReadingPastTheByteBudgetIgnoresTheRest) {
    const std::string padding_line = "/* " + std::string(1020, '.') + " */\n";
    // Fills up to just under the given number of MiB with whole comment lines, so that the tail
    // starts on a line of its own. With the definition at the very end, finding it proves that the
    // file was read to its end.
    auto padded = [&](std::size_t mib, std::string_view tail) {
        std::string text;
        while (text.size() + padding_line.size() < (mib << 20)) text += padding_line;
        return text + std::string(tail);
    };
    write("css/three.css", padded(3, "@define-color three #030303;\n"));
    write("css/two.css", padded(2, "@define-color two #020202;\n"));
    write("css/main.css",
          "@define-color before #010101;\n@import url(three.css);\n@import url(two.css);\n"
          "@define-color after #040404;\n");
    // main.css and three.css stay within the 4 MiB, but two.css would bring the sum to about 5
    // MiB. Running out ends the whole reading, so "after" is lost although it stands in the small
    // starting file; "before" and "three" were already in the table and stay.
    const ColorTable table = read("css/main.css");
    EXPECT_TRUE(table.contains("before"));
    EXPECT_TRUE(table.contains("three"));
    EXPECT_FALSE(table.contains("two")) << "past 4 MiB in all";
    EXPECT_FALSE(table.contains("after")) << "the rest of the reading is ignored";

    // Each reading has its own budget; a single file past the limit is not read at all.
    EXPECT_TRUE(read("css/two.css").contains("two"));
    write("css/huge.css", "@define-color huge #050505;\n");
    // Growing a file with truncate fills it with zero bytes, which are valid UTF-8. So it is the
    // size, one byte over the limit, that gets the file refused, and the definition on its first
    // line is not used.
    ASSERT_EQ(::truncate(path("css/huge.css").c_str(), (4 << 20) + 1), 0);
    EXPECT_TRUE(read("css/huge.css").empty());
}

// Unlike a spent budget, an unreadable import costs no more than itself: the importing file goes
// on with its next line. The valid definition in bad.css is dropped along with the rest of that
// file.
TEST_F(ThemeStylesheet, NonUtf8ImportIsSkippedAndTheRestStays) {
    write("css/main.css",
          "@define-color before #010101;\n@import url(bad.css);\n@define-color after #020202;\n");
    write("css/bad.css", "@define-color bad #ffffff;\n/* \xff */\n");
    const ColorTable table = read("css/main.css");
    EXPECT_TRUE(table.contains("before"));
    EXPECT_TRUE(table.contains("after"));
    EXPECT_FALSE(table.contains("bad"));
}

// ---------------------------------------------------------------------------------------------
// Palette and watched files

class ThemeLoad : public TempHome {
  protected:
    // Both folders lie in the temporary folder and are missing until a test writes into them, so
    // the stylesheets of the machine running the tests have no influence.
    ThemeState load() { return load_theme(path("etc"), path("res")); }
    // TempHome unsets the XDG variables and VORLEN_CONFIG_HOME, so this path and the next are the
    // defaults below HOME.
    std::string active_file() { return path("home/.config/vorlen/.active-theme"); }
    std::string calendar_file() { return path("home/.cache/vorlen-calendar/theme.css"); }
};

// The variables can be set here without a guard, since TempHome saved both names and puts them
// back in TearDown. VORLEN_CONFIG_HOME names the parent folder; "vorlen" is still added below it.
TEST_F(ThemeLoad, PathsComeFromTheFoldersAndTheEnvironment) {
    ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
    ::setenv("VORLEN_CONFIG_HOME", path("conf").c_str(), 1);
    const ThemeState theme = load();
    EXPECT_EQ(theme.system_style, path("etc") + "/style.css");
    EXPECT_EQ(theme.system_theme, path("etc") + "/theme.css");
    EXPECT_EQ(theme.system_themes, path("etc") + "/themes");
    EXPECT_EQ(theme.resource_style, path("res") + "/style.css");
    EXPECT_EQ(theme.resource_theme, path("res") + "/theme.css");
    EXPECT_EQ(theme.resource_themes, path("res") + "/themes");
    EXPECT_EQ(theme.calendar_theme, path("cache") + "/vorlen-calendar/theme.css");
    EXPECT_EQ(theme.active_theme_file, path("conf") + "/vorlen/.active-theme");

    // Without arguments the real folders apply. What the system folder holds depends on the
    // machine, so the test looks at the paths and not at the palette.
    const ThemeState built_in = load_theme();
    EXPECT_EQ(built_in.system_style, "/etc/vorlen-default-apps/style.css");
    EXPECT_EQ(built_in.resource_themes, std::string(VORLEN_RESOURCES_DIR) + "/themes");
}

TEST_F(ThemeLoad, NoStylesheetGivesTheFallbackPalette) {
    const ThemeState theme = load();
    EXPECT_EQ(theme.palette, fallback_palette());
    ASSERT_TRUE(theme.stamps.has_value());
    // A missing file still gets a stamp, marked as not present. This is what lets a file that
    // appears later count as a change.
    EXPECT_EQ(theme.stamps->size(), 5u);
    for (const FileStamp& stamp : *theme.stamps) EXPECT_FALSE(stamp.present);
    EXPECT_FALSE(theme_changed(theme));
}

// Each of the four files defines fewer of the keys than the one before it, so a colour tells which
// file had the last word: fg keeps 1 from style.css, and accent has gone through 1, 2 and 3 to end
// at 4 from the calendar's file. With no active-theme file, the default theme vorlen-dark-aether
// is used.
TEST_F(ThemeLoad, LaterFilesWin) {
    write("res/style.css",
          "@define-color vorlen_fg #010101;\n@define-color vorlen_bg #010101;\n"
          "@define-color vorlen_surface #010101;\n@define-color vorlen_accent #010101;\n");
    write("res/theme.css",
          "@define-color vorlen_bg #020202;\n@define-color vorlen_surface #020202;\n"
          "@define-color vorlen_accent #020202;\n");
    write("res/themes/vorlen-dark-aether.css",
          "@define-color vorlen_surface #030303;\n@define-color vorlen_accent #030303;\n"
          "@define-color Vorlen_danger #030303;\n");
    write("home/.cache/vorlen-calendar/theme.css", "@define-color vorlen_accent #040404;\n");
    const Palette palette = load().palette;
    EXPECT_EQ(palette.fg, (Color{1, 1, 1, 255}));
    EXPECT_EQ(palette.bg, (Color{2, 2, 2, 255}));
    EXPECT_EQ(palette.surface, (Color{3, 3, 3, 255}));
    EXPECT_EQ(palette.accent, (Color{4, 4, 4, 255}));
    EXPECT_EQ(palette.danger, fallback_palette().danger) << "key names are case-sensitive";
    EXPECT_EQ(palette.muted, fallback_palette().muted);
}

// style.css and theme.css are replaced one by one, but the themes folder as a whole. A system file
// takes the place of the built-in one and is not laid over it, so keys that only the built-in file
// defines go back to the fallback. The blanks and line ends around "mine" are trimmed from the
// name.
TEST_F(ThemeLoad, SystemFilesReplaceTheBuiltInOnes) {
    write("res/style.css", "@define-color vorlen_fg #010101;\n");
    write("res/theme.css", "@define-color vorlen_bg #010101;\n");
    write("res/themes/mine.css", "@define-color vorlen_accent #010101;\n");
    write("etc/style.css", "@define-color vorlen_muted #020202;\n");
    write("etc/themes/mine.css", "@define-color vorlen_surface #020202;\n");
    write("home/.config/vorlen/.active-theme", " \tmine\n\n");
    const Palette palette = load().palette;
    EXPECT_EQ(palette.fg, fallback_palette().fg) << "the system style file replaces the built-in";
    EXPECT_EQ(palette.muted, (Color{2, 2, 2, 255}));
    EXPECT_EQ(palette.bg, (Color{1, 1, 1, 255})) << "no system theme.css: the built-in one";
    EXPECT_EQ(palette.surface, (Color{2, 2, 2, 255}));
    EXPECT_EQ(palette.accent, fallback_palette().accent) << "a system themes folder is used whole";
}

TEST_F(ThemeLoad, ActiveThemeFileOfBlanksSelectsTheDefaultTheme) {
    write("res/themes/vorlen-dark-aether.css", "@define-color vorlen_fg #010101;\n");
    write("home/.config/vorlen/.active-theme", "  \n\n\t\n");
    const ThemeState theme = load();
    EXPECT_EQ(theme.palette.fg, (Color{1, 1, 1, 255}));
    ASSERT_TRUE(theme.stamps.has_value());
    // Index 3 is the slot of the chosen theme's file. It stays marked as not present here although
    // the default theme's file exists and was read.
    EXPECT_FALSE((*theme.stamps)[3].present) << "the default theme's file is read, not watched";
}

TEST_F(ThemeLoad, PaletteIsPremultiplied) {
    write("res/theme.css",
          "@define-color vorlen_dim rgba(176, 191, 203, 0.341);\n"
          "@define-color vorlen_focus #3590bd00;\n");
    const Palette palette = load().palette;
    // The alpha 0.341 * 255 = 86.96 is stored as 87, and then 176 * 87 / 255 gives 60. An alpha of
    // 0 wipes out the colour channels as well, as the next line shows.
    EXPECT_EQ(palette.dim, (Color{60, 65, 69, 87}));
    EXPECT_EQ(palette.focus, (Color{0, 0, 0, 0}));
}

TEST_F(ThemeLoad, LightFlagComparesLuminanceOfStoredBytes) {
    struct Case {
        const char* bg;
        const char* fg;
        bool light;
    };
    // The comparison is strict and uses the premultiplied bytes. In the last two rows the
    // background is stored as 51: the text #404040 is 64, so the theme is dark, while #303030 is
    // 48, so it is light.
    const Case cases[] = {
        {"#f4f1ea", "#2b2a33", true},
        {"#111316", "#dfe5ea", false},
        {"#808080", "#808080", false},  // equal luminance stays dark
        {"#ff0000", "#ff0000", false},
        // White at alpha 0.2 is stored as 51, 51, 51: darker than the grey text.
        {"rgba(255, 255, 255, 0.2)", "#404040", false},
        {"rgba(255, 255, 255, 0.2)", "#303030", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bg) + " on " + c.fg);
        write("res/theme.css", std::string("@define-color vorlen_bg ") + c.bg +
                                   ";\n@define-color vorlen_fg " + c.fg + ";\n");
        EXPECT_EQ(load().palette.light, c.light);
    }
}

// A key that has vanished from the files must not keep its old colour, so a reload can't simply
// write over the palette it finds.
TEST_F(ThemeLoad, ReloadStartsAgainFromTheFallbacks) {
    write("res/theme.css", "@define-color vorlen_accent #010101;\n");
    ThemeState theme = load();
    EXPECT_EQ(theme.palette.accent, (Color{1, 1, 1, 255}));
    write("res/theme.css", "/* nothing */\n");
    reload_palette(theme);
    EXPECT_EQ(theme.palette, fallback_palette());
}

// The steps build on each other: a reload takes new stamps, and the next edit is measured against
// those. Leaving out a reload would let an earlier change hide the one being tested.
TEST_F(ThemeLoad, WatchedFilesReportChanges) {
    write("res/style.css", "");
    write("res/theme.css", "");
    write("res/themes/one.css", "@define-color vorlen_fg #010101;\n");
    write("res/themes/second.css", "@define-color vorlen_fg #020202;\n");
    write("home/.config/vorlen/.active-theme", "one\n");
    ThemeState theme = load();
    EXPECT_EQ(theme.palette.fg, (Color{1, 1, 1, 255}));
    EXPECT_FALSE(theme_changed(theme));

    // The traces share one scope and pile up to the end of the test, so a failure also lists the
    // steps before it.
    SCOPED_TRACE("another theme name");
    write("home/.config/vorlen/.active-theme", "second\n");  // a longer name: the size tells
    EXPECT_TRUE(theme_changed(theme));
    // The reload reads the theme name again and moves the stamp to that theme's file, which is why
    // the edit of second.css below is noticed.
    reload_palette(theme);
    EXPECT_EQ(theme.palette.fg, (Color{2, 2, 2, 255}));
    EXPECT_FALSE(theme_changed(theme));

    SCOPED_TRACE("theme file edited, same size");
    write("res/themes/second.css", "@define-color vorlen_fg #030303;\n");
    // The size stays the same, so the time alone has to tell. A fixed time far in the past differs
    // for certain, whereas two quick writes could get the same time from a coarse file system
    // clock. UTIME_OMIT leaves the access time as it is.
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("res/themes/second.css").c_str(), times, 0), 0);
    EXPECT_TRUE(theme_changed(theme));
    reload_palette(theme);
    EXPECT_EQ(theme.palette.fg, (Color{3, 3, 3, 255}));

    SCOPED_TRACE("a system stylesheet appears");
    write("etc/theme.css", "@define-color vorlen_bg #040404;\n");
    EXPECT_TRUE(theme_changed(theme));
    reload_palette(theme);
    EXPECT_EQ(theme.palette.bg, (Color{4, 4, 4, 255}));
    EXPECT_FALSE(theme_changed(theme));

    SCOPED_TRACE("the calendar's theme appears");
    write("home/.cache/vorlen-calendar/theme.css", "@define-color vorlen_fg #050505;\n");
    EXPECT_TRUE(theme_changed(theme));
    reload_palette(theme);
    EXPECT_EQ(theme.palette.fg, (Color{5, 5, 5, 255}));

    SCOPED_TRACE("the active-theme file is removed");
    std::filesystem::remove(path("home/.config/vorlen/.active-theme"));
    EXPECT_TRUE(theme_changed(theme));
}

TEST_F(ThemeLoad, NotLoadedMarkCountsAsChanged) {
    ThemeState theme = load();
    // Empty stamps mean "not loaded", which is not the same as a load that found no files: that
    // one has five stamps and reports no change.
    theme.stamps.reset();
    EXPECT_TRUE(theme_changed(theme));
}

TEST_F(ThemeLoad, StampsFollowLinks) {
    write("real/theme.css", "@define-color vorlen_fg #010101;\n");
    std::filesystem::create_directories(path("res"));
    std::filesystem::create_symlink(path("real/theme.css"), path("res/theme.css"));
    ThemeState theme = load();
    EXPECT_EQ(theme.palette.fg, (Color{1, 1, 1, 255}));
    // The link itself stays untouched, so the change shows only when the stamp is taken from its
    // target. The new value would be invalid because of the comment behind it, but that doesn't
    // matter: no reload follows, and the size is what counts.
    write("real/theme.css", "@define-color vorlen_fg #020202; /* longer now */\n");
    EXPECT_TRUE(theme_changed(theme));
}

// ---------------------------------------------------------------------------------------------
// The built-in stylesheets

constexpr std::array<const char*, 11> kKeys{
    "vorlen_bg",     "vorlen_bg_alpha", "vorlen_surface", "vorlen_surface_alt",
    "vorlen_fg",     "vorlen_muted",    "vorlen_dim",     "vorlen_accent",
    "vorlen_border", "vorlen_focus",    "vorlen_danger"};

TEST_F(ThemeLoad, BuiltInDefaultThemeIsTheFallbackPalette) {
    const std::string resources = VORLEN_RESOURCES_DIR;
    for (const std::string& file :
         {resources + "/theme.css", resources + "/themes/vorlen-dark-aether.css"}) {
        SCOPED_TRACE(file);
        ColorTable table;
        std::vector<std::string> chain;
        read_stylesheet(file, table, chain);
        // Each file has to be complete by itself; in a normal load the theme file read later would
        // hide a key missing from theme.css. The check also comes before the lookups below,
        // because operator[] would quietly add an entry for a missing key.
        for (const char* key : kKeys) EXPECT_TRUE(table.contains(key)) << key;
        const Palette fallback = fallback_palette();
        EXPECT_EQ(premultiply(table["vorlen_bg_alpha"]), fallback.bg_alpha);
        EXPECT_EQ(premultiply(table["vorlen_dim"]), fallback.dim);
        EXPECT_EQ(premultiply(table["vorlen_border"]), fallback.border);
        EXPECT_EQ(premultiply(table["vorlen_focus"]), fallback.focus);
    }
    // The "etc" folder doesn't exist and there is no calendar theme, so the result comes from the
    // shipped files alone.
    EXPECT_EQ(load_theme(path("etc"), resources).palette, fallback_palette());
}

TEST_F(ThemeLoad, BuiltInLightThemeIsLight) {
    const std::string resources = VORLEN_RESOURCES_DIR;
    ColorTable table;
    std::vector<std::string> chain;
    read_stylesheet(resources + "/themes/vorlen-light-dawn.css", table, chain);
    for (const char* key : kKeys) EXPECT_TRUE(table.contains(key)) << key;

    write("home/.config/vorlen/.active-theme", "vorlen-light-dawn\n");
    const Palette palette = load_theme(path("etc"), resources).palette;
    EXPECT_TRUE(palette.light);
    // The raw value can be compared directly as long as the background is opaque, since
    // premultiplying leaves such a colour unchanged. The border is compared after premultiply, the
    // form in which the palette stores it.
    EXPECT_EQ(palette.bg, table["vorlen_bg"]);
    EXPECT_EQ(palette.border, premultiply(table["vorlen_border"]));
}

}  // namespace
}  // namespace vorlen
