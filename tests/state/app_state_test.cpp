/*
 * Checks the saved choices end to end: reading and writing the JSON text, the choices in memory,
 * and the file on disk. The text tests work on strings in tables of cases. The disk tests use a
 * fixture that points the folder variables into a temporary folder, so both the main file and the
 * fallback file are under the test's control. Load, save and update find their files through the
 * environment, so variables must be set before the call. Checks that rest on permission bits run
 * in an unprivileged child, because root is not held back by them.
 */
#include "state/app_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "paths/file_io.h"
#include "paths/paths.h"
#include "test_support.h"

namespace vorlen {

// Failure messages show the state as the file text it would be saved as.
[[maybe_unused]] static void PrintTo(const AppState& state, std::ostream* out) {
    *out << format_defaults_json(state);
}

namespace {

using testing::names_in;
using testing::EnvGuard;
using testing::read_file;
using testing::TempDir;

// Writes the fields through choice(), which keeps an empty text as a present value, where set()
// would remove the entry. Expectations can therefore tell a saved "" from a missing key.
AppState with(std::initializer_list<std::pair<Category, std::string>> choices,
              std::uint32_t version = 1) {
    AppState state;
    state.version = version;
    for (const auto& [category, text] : choices) state.choice(category) = text;
    return state;
}

// Gives failure messages a text for both outcomes; a parse result without a value means the whole
// text was refused.
std::string describe(const std::optional<AppState>& state) {
    return state ? format_defaults_json(*state) : std::string("rejected");
}

// --- reading rules -------------------------------------------------------------------------

TEST(ParseDefaultsJson, ReadingRules) {
    // The text is a std::string because some cases contain a NUL byte. Those pass an explicit
    // length, such as 3 for "{}" and the NUL; built from a plain literal, the string would end
    // before that byte and the case would test a valid object.
    struct Case {
        const char* name;
        std::string text;
        std::optional<AppState> expected;
    };
    // An empty optional stands for refusal of the whole text. One bad field is enough: the good
    // fields beside it are not kept.
    const std::optional<AppState> rejected;
    // A default state has version 1 and no choices, so "{}" and a file holding just version 1 have
    // to parse to the same value.
    const AppState fresh;
    const std::vector<Case> cases = {
        {"new-state file", "{\n  \"version\": 1\n}\n", fresh},
        {"empty object", "{}", fresh},
        {"two choices", "{\"version\":1,\"terminal\":\"foot\",\"browser\":\"firefox\"}",
         with({{Category::terminal, "foot"}, {Category::browser, "firefox"}})},
        {"every category",
         "{\"launcher\":\"l\",\"archive\":\"a\",\"audio_player\":\"ap\","
         "\"video_player\":\"v\",\"pdf_viewer\":\"p\",\"image_viewer\":\"i\",\"browser\":\"b\","
         "\"terminal_editor\":\"te\",\"text_editor\":\"x\",\"file_manager\":\"f\",\"terminal\":"
         "\"t\"}",
         with({{Category::terminal, "t"},
               {Category::file_manager, "f"},
               {Category::text_editor, "x"},
               {Category::terminal_editor, "te"},
               {Category::browser, "b"},
               {Category::image_viewer, "i"},
               {Category::pdf_viewer, "p"},
               {Category::video_player, "v"},
               {Category::audio_player, "ap"},
               {Category::archive, "a"},
               {Category::launcher, "l"}})},
        // version
        {"version 7", "{\"version\": 7}", with({}, 7)},
        {"version 0", "{\"version\": 0}", with({}, 0)},
        {"version max", "{\"version\": 4294967295}", with({}, 4294967295u)},
        {"version null", "{\"version\": null, \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"version too large", "{\"version\": 4294967296}", rejected},
        {"version past 64 bits", "{\"version\": 99999999999999999999999}", rejected},
        {"version 1.0", "{\"version\": 1.0, \"terminal\": \"foot\"}", rejected},
        {"version 1e0", "{\"version\": 1e0}", rejected},
        {"version 1E2", "{\"version\": 1E2}", rejected},
        {"version -1", "{\"version\": -1, \"terminal\": \"foot\"}", rejected},
        {"version -0", "{\"version\": -0}", rejected},
        {"version string", "{\"version\": \"1\", \"terminal\": \"foot\"}", rejected},
        {"version true", "{\"version\": true}", rejected},
        {"version array", "{\"version\": [1]}", rejected},
        {"version object", "{\"version\": {}}", rejected},
        {"version leading zero", "{\"version\": 01}", rejected},
        {"version plus sign", "{\"version\": +1}", rejected},
        // category values
        {"terminal number", "{\"terminal\": 5}", rejected},
        {"terminal float", "{\"terminal\": 5.5}", rejected},
        {"terminal negative", "{\"terminal\": -5}", rejected},
        {"terminal bool", "{\"terminal\": false}", rejected},
        {"terminal array", "{\"terminal\": [\"foot\"]}", rejected},
        {"terminal object", "{\"terminal\": {\"id\": \"foot\"}}", rejected},
        {"terminal null", "{\"terminal\": null, \"browser\": \"b\"}",
         with({{Category::browser, "b"}})},
        {"terminal empty", "{\"terminal\": \"\"}", with({{Category::terminal, ""}})},
        {"terminal blank", "{\"terminal\": \" \"}", with({{Category::terminal, " "}})},
        {"escapes decoded",
         "{\"terminal\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u0000\\ud83d\\ude00\"}",
         with({{Category::terminal, std::string("\"\\/\b\f\n\r\t\xC3\xA9", 10) +
                                        std::string(1, '\0') + "\xF0\x9F\x98\x80"}})},
        {"lone surrogate escape", "{\"terminal\": \"\\ud800\"}", rejected},
        {"raw control character", "{\"terminal\": \"a\tb\"}", rejected},
        // keys
        {"duplicate field", "{\"terminal\": \"a\", \"terminal\": \"a\"}", rejected},
        {"duplicate field after null", "{\"terminal\": null, \"terminal\": \"a\"}", rejected},
        {"duplicate version", "{\"version\": 1, \"version\": 1}", rejected},
        {"duplicate field spelled with an escape",
         "{\"terminal\": \"a\", \"termin\\u0061l\": \"b\"}", rejected},
        {"escaped key", "{\"termin\\u0061l\": \"foot\"}", with({{Category::terminal, "foot"}})},
        {"duplicate unknown key", "{\"x\": 1, \"x\": [2], \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"unknown key with nested field names",
         "{\"terminal\": \"foot\", \"extra\": {\"terminal\": 5, \"version\": \"x\", "
         "\"list\": [1, -2.5e3, {\"browser\": null}, [[]], true]}, \"Terminal\": 7}",
         with({{Category::terminal, "foot"}})},
        {"unknown key is case-sensitive", "{\"Browser\": \"firefox\"}", fresh},
        {"unknown key with invalid value", "{\"x\": [1,], \"terminal\": \"foot\"}", rejected},
        // framing
        {"white space around and between",
         " \t\r\n{ \"terminal\"\r\n:\t\"foot\" ,\"browser\" : \"b\" } \n\t\r ",
         with({{Category::terminal, "foot"}, {Category::browser, "b"}})},
        {"empty text", "", rejected},
        {"white space only", " \n\t", rejected},
        {"form feed before", "\f{}", rejected},
        {"vertical tab after", "{}\v", rejected},
        {"no-break space after", "{}\xC2\xA0", rejected},
        {"byte order mark", "\xEF\xBB\xBF{}", rejected},
        {"trailing garbage", "{\"terminal\": \"foot\"}x", rejected},
        {"second object", "{}{}", rejected},
        {"NUL after", std::string("{}\0", 3), rejected},
        {"NUL then garbage", std::string("{}\0garbage", 10), rejected},
        {"raw NUL in a string", std::string("{\"terminal\": \"a\0b\"}", 19), rejected},
        {"comment", "/* c */ {}", rejected},
        {"line comment after", "{} // c", rejected},
        {"trailing comma", "{\"terminal\": \"foot\",}", rejected},
        {"truncated", "{\"terminal\": \"foot\"", rejected},
        {"single quotes", "{'terminal': 'foot'}", rejected},
        {"top-level array form",
         "[1, \"foot\", null, null, null, null, null, null, null, null, "
         "null, null]",
         rejected},
        {"top-level string", "\"foot\"", rejected},
        {"top-level null", "null", rejected},
        {"top-level number", "1", rejected},
        // encoding
        {"invalid UTF-8 in a choice", "{\"terminal\": \"\xff\"}", rejected},
        {"invalid UTF-8 in an unknown key", "{\"\xc3\": 1}", rejected},
        {"overlong encoding", "{\"terminal\": \"\xC0\xAF\"}", rejected},
        {"encoded surrogate", "{\"terminal\": \"\xED\xA0\x80\"}", rejected},
        {"non-ASCII and U+007F kept", "{\"terminal\": \"caf\xC3\xA9\x7F\"}",
         with({{Category::terminal, "caf\xC3\xA9\x7F"}})},
        // Numbers beyond the range of a double are valid JSON: unused, they do no harm.
        {"huge number under an unknown key", "{\"x\": 1e400, \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"huge numbers deep in an unknown value",
         "{\"x\": [-1E+999, {\"y\": 123456789e999}, 1e-999], \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"huge integer under an unknown key",
         "{\"x\": " + std::string(400, '9') + ", \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"number text inside a string is left alone", "{\"terminal\": \"1e400\"}",
         with({{Category::terminal, "1e400"}})},
        {"huge version", "{\"version\": 1e400}", rejected},
        {"huge integer version", "{\"version\": " + std::string(400, '9') + "}", rejected},
        {"huge number as a choice", "{\"terminal\": 1e400}", rejected},
        {"huge number with a broken tail", "{\"x\": 1e400.5, \"terminal\": \"foot\"}",
         rejected},
        {"subnormal and minus zero under unknown keys",
         "{\"x\": 1e-310, \"y\": -0, \"z\": -0.0e-999, \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"308 nines under an unknown key",
         "{\"x\": " + std::string(308, '9') + ", \"terminal\": \"foot\"}",
         with({{Category::terminal, "foot"}})},
        {"subnormal version", "{\"version\": 1e-310}", rejected},
        {"minus zero version", "{\"version\": -0}", rejected},
        {"tiny version", "{\"version\": 1e-400}", rejected},
        {"long exponent as a choice", "{\"terminal\": 1e99999999999999999999}", rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AppState> got = parse_defaults_json(c.text);
        // Two empty optionals are equal and an empty one differs from any state, so this one
        // comparison covers both refusal and the parsed content.
        EXPECT_EQ(got, c.expected)
            << "got " << describe(got) << "expected " << describe(c.expected);
    }
}

// --- writing -------------------------------------------------------------------------------

TEST(FormatDefaultsJson, ExactLayout) {
    const std::string fresh = format_defaults_json(AppState{});
    EXPECT_EQ(fresh, "{\n  \"version\": 1\n}\n");
    // The count is 2 bytes for the opening line, 15 for the version line with its newline and 2
    // for the closing line, so nothing may follow the last newline.
    EXPECT_EQ(fresh.size(), 19u);

    AppState state;
    // Set out of order: the file follows the category order.
    state.set(Category::browser, "firefox");
    state.set(Category::terminal, "foot");
    EXPECT_EQ(format_defaults_json(state),
              "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n  \"browser\": \"firefox\"\n}\n");

    // The helper is given launcher first, yet text_editor must come first in the file. Its empty
    // text is written out because the field is present, and the version must print as unsigned.
    const AppState odd =
        with({{Category::launcher, "rofi"}, {Category::text_editor, ""}}, 4294967295u);
    EXPECT_EQ(format_defaults_json(odd),
              "{\n  \"version\": 4294967295,\n  \"text_editor\": \"\",\n  \"launcher\": "
              "\"rofi\"\n}\n");

    // The expected text is built by walking kAllCategories, which ties the order in the file to
    // the order of that array. Each entry brings its own leading comma and newline, so the version
    // line has no comma when there are no choices.
    AppState all;
    std::string expected = "{\n  \"version\": 1";
    for (Category category : kAllCategories) {
        all.set(category, std::string(category_key(category)) + "-id");
        expected += ",\n  \"" + std::string(category_key(category)) + "\": \"" +
                    std::string(category_key(category)) + "-id\"";
    }
    expected += "\n}\n";
    EXPECT_EQ(format_defaults_json(all), expected);
    // Reading the full file back shows that the parser knows each key the writer can produce.
    EXPECT_EQ(parse_defaults_json(expected), all);
}

TEST(FormatDefaultsJson, EscapesAndReadsBack) {
    struct Case {
        std::string raw, written;
    };
    const std::vector<Case> cases = {
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\bin", "\"C:\\\\bin\""},
        {"a\tb", "\"a\\tb\""},
        {"\b\n\f\r", "\"\\b\\n\\f\\r\""},
        {"x\x1fy\x01", "\"x\\u001fy\\u0001\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"\x0b\x1b", "\"\\u000b\\u001b\""},
        {"/usr/bin/foot", "\"/usr/bin/foot\""},
        {"del\x7f", "\"del\x7f\""},
        {"Jo\xC3\xA3o \xE2\x86\x92 \xF0\x9F\x98\x80",
         "\"Jo\xC3\xA3o \xE2\x86\x92 \xF0\x9F\x98\x80\""},
        {" ", "\" \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const AppState state = with({{Category::terminal, c.raw}});
        const std::string text = format_defaults_json(state);
        EXPECT_EQ(text, "{\n  \"version\": 1,\n  \"terminal\": " + c.written + "\n}\n");
        // The escaping must also undo itself: the parsed state has to hold the same bytes as the
        // raw text, the NUL included.
        EXPECT_EQ(parse_defaults_json(text), state);
    }
}

// A choice that is not UTF-8 (a program name typed in another encoding) must not make the whole
// file unreadable: its bad bytes are written as U+FFFD and the other choices survive.
TEST(FormatDefaultsJson, InvalidUtf8IsWrittenAsReplacementCharacter) {
    // The literal is split after \xff because a hex escape takes in all hex digits that follow.
    // The "f" of "fox" is one, and \xfff does not fit in a byte.
    const AppState state = with({{Category::terminal, "foot"},
                                 {Category::browser,
                                  "fire\xff"
                                  "fox"}});
    const std::string text = format_defaults_json(state);
    EXPECT_EQ(text,
              "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n  \"browser\": "
              "\"fire\xEF\xBF\xBD"
              "fox\"\n}\n");
    // The trip is not exact for such a choice: the byte 0xff comes back as EF BF BD, the UTF-8
    // form of U+FFFD. What matters is that the text parses at all, since a refusal would lose the
    // terminal choice as well.
    const std::optional<AppState> back = parse_defaults_json(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->terminal, "foot");
    EXPECT_EQ(back->browser,
              "fire\xEF\xBF\xBD"
              "fox");
}

// --- choices -------------------------------------------------------------------------------

TEST(AppStateChoice, EffectiveFallsBackToTheBuiltInDefault) {
    // A change to a built-in default has to be repeated here. The browser's default is empty, so
    // without a choice effective() returns an empty text for it, which callers must be ready for.
    const std::vector<std::pair<Category, std::string>> defaults = {
        {Category::terminal, "kitty"},
        {Category::file_manager, "spf"},
        {Category::text_editor, "mousepad"},
        {Category::terminal_editor, "vim"},
        {Category::browser, ""},
        {Category::image_viewer, "imv"},
        {Category::pdf_viewer, "zathura"},
        {Category::video_player, "mpv"},
        {Category::audio_player, "audacious"},
        {Category::archive, "xarchiver"},
        {Category::launcher, "rofi"},
    };
    AppState state;
    for (const auto& [category, expected] : defaults) {
        SCOPED_TRACE(std::string(category_key(category)));
        EXPECT_EQ(state.effective(category), expected);
        // Stored through choice() so that the empty text is really present. With set() the entry
        // would be removed and this would repeat the check above.
        state.choice(category) = "";
        EXPECT_EQ(state.effective(category), expected) << "an empty saved text is no choice";
        state.choice(category) = " ";
        EXPECT_EQ(state.effective(category), " ") << "a blank is a choice";
    }
}

TEST(AppStateChoice, SetStoresTheTextUnchangedAndEmptyRemoves) {
    AppState state;
    state.set(Category::browser, "  Fire Fox ");
    EXPECT_EQ(state.browser, "  Fire Fox ");
    EXPECT_EQ(state.effective(Category::browser), "  Fire Fox ");
    state.set(Category::terminal, "foot");
    // Setting an empty text clears the optional, so the key disappears from the file instead of
    // being written as "".
    state.set(Category::browser, "");
    EXPECT_EQ(state.browser, std::nullopt);
    EXPECT_EQ(format_defaults_json(state), "{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    // Each category has its own field.
    for (Category category : kAllCategories) state.set(category, category_key(category));
    // The check is a second loop on purpose. If two categories shared a field, the later set would
    // overwrite the earlier one, which shows only after all of them have been set.
    for (Category category : kAllCategories) {
        EXPECT_EQ(state.effective(category), category_key(category));
    }
}

// --- the file on disk ----------------------------------------------------------------------

class AppStateFileTest : public ::testing::Test {
  protected:
    // This names paths but creates none of them, so a test can check that loading leaves the
    // folders absent. PATH points into the temporary folder too, which keeps the machine's own
    // programs out of a lookup through it.
    void SetUp() override {
        env_.set("HOME", dir_.file("home"));
        env_.set("XDG_CONFIG_HOME", dir_.file("config"));
        env_.set("XDG_STATE_HOME", dir_.file("state"));
        env_.set("PATH", dir_.file("bin"));
        // VORLEN_CONFIG_HOME matters most here: it wins over XDG_CONFIG_HOME, so an inherited
        // value would move the settings away from main_path().
        for (const char* name :
             {"VORLEN_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"}) {
            env_.unset(name);
        }
    }

    // Spells out where XDG_CONFIG_HOME leads. It is not the file in use once a test sets
    // VORLEN_CONFIG_HOME.
    std::string main_path() const { return dir_.file("config/vorlen/defaults.json"); }
    // The copy under the state folder is read when there is no main file. The tests expect saving
    // to leave it alone.
    std::string fallback_path() const { return dir_.file("state/vorlen/defaults.json"); }

    // Members are destroyed in reverse order, so the folder outlives the guard for the variables
    // that point into it.
    TempDir dir_;
    EnvGuard env_;
};

TEST_F(AppStateFileTest, NoFileGivesTheNewStateAndWritesNothing) {
    EXPECT_EQ(AppState::load(), AppState{});
    EXPECT_EQ(AppState::load().effective(Category::terminal), "kitty");
    EXPECT_EQ(AppState::load().effective(Category::browser), "");
    // Reading must have no side effects: a load that prepared its folder would show here.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("config")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("state")));
}

TEST_F(AppStateFileTest, SaveCreatesPrivateFoldersAndTheFileWithTheUmask) {
    // The umask belongs to the whole process and shapes the mode of new files, so it is pinned to
    // make the modes below predictable. It is put back before the first assertion that could leave
    // the test.
    const mode_t old_mask = ::umask(022);
    AppState state;
    state.set(Category::terminal, "foot");
    const std::error_code error = state.save();
    ::umask(old_mask);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(read_file(main_path()), "{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir_.file("config").c_str(), &info), 0);
    // A umask of 022 would leave 0755 of an ordinary 0777 folder, so 0700 shows that save asks for
    // a private folder itself. The same goes for the lock file, where 0666 would have become 0644.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(dir_.file("config/vorlen").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(dir_.file("config/vorlen/.defaults.json.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The settings file itself is created with the usual 0666, and the umask turns that into 0644.
    ASSERT_EQ(::stat(main_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(AppState::load(), state);
}

TEST_F(AppStateFileTest, SavePassesThroughALinkAndKeepsTheMode) {
    const std::string real = dir_.write("dotfiles/defaults.json", "{}");
    // With a umask of 022 a new file would get 0644, so 0600 makes it visible if the old mode is
    // not carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_directories(dir_.file("config/vorlen"));
    // A relative link target is resolved from the folder that holds the link, config/vorlen, so
    // two steps up lead to the temporary folder.
    ASSERT_EQ(::symlink("../../dotfiles/defaults.json", main_path().c_str()), 0);

    AppState state = AppState::load();
    state.set(Category::archive, "ark");
    // save() returns a std::error_code, which converts to true when it holds an error, so
    // ASSERT_FALSE here demands success.
    ASSERT_FALSE(state.save());
    // Renaming a new file over the main path would replace the link with a plain file and leave
    // the file under dotfiles with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(main_path()));
    EXPECT_EQ(read_file(real), "{\n  \"version\": 1,\n  \"archive\": \"ark\"\n}\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AppStateFileTest, RoundTripKeepsVersionAndEmptyTextButDropsUnknownAndNull) {
    dir_.write("config/vorlen/defaults.json",
               "{\"version\": 7, \"future\": {\"a\": 1}, \"terminal\": \"\", \"browser\": null}");
    AppState state = AppState::load();
    EXPECT_EQ(state.version, 7u);
    EXPECT_EQ(state.terminal, "");
    // The empty text is present in the state but is no choice, so the built-in default applies
    // while the file keeps its "terminal" line.
    EXPECT_EQ(state.effective(Category::terminal), "kitty");
    EXPECT_EQ(state.browser, std::nullopt);
    ASSERT_FALSE(state.save());
    // The unknown key has no field in the state to live in, and null is the same as no entry, so
    // neither can be written back.
    EXPECT_EQ(read_file(main_path()), "{\n  \"version\": 7,\n  \"terminal\": \"\"\n}\n");
}

TEST_F(AppStateFileTest, EmptyObjectLoadsAsNewStateAndSavesTheVersionLine) {
    dir_.write("config/vorlen/defaults.json", "{}");
    // A missing version is read as 1, which is why the save adds a line the file did not have.
    const AppState state = AppState::load();
    EXPECT_EQ(state, AppState{});
    ASSERT_FALSE(state.save());
    EXPECT_EQ(read_file(main_path()), "{\n  \"version\": 1\n}\n");
}

TEST_F(AppStateFileTest, OnlyFallbackIsLoadedAndNeverWritten) {
    const std::string fallback_text = "{\"terminal\": \"foot\", \"launcher\": \"fuzzel\"}";
    dir_.write("state/vorlen/defaults.json", fallback_text);
    AppState state = AppState::load();
    EXPECT_EQ(state, with({{Category::terminal, "foot"}, {Category::launcher, "fuzzel"}}));

    state.set(Category::browser, "firefox");
    ASSERT_FALSE(state.save());
    // The fallback's choices have to move into the new main file together with the new one. Once
    // that file exists the fallback is no longer read, so anything left out would be lost to the
    // user.
    EXPECT_EQ(read_file(main_path()),
              "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n  \"browser\": \"firefox\",\n  "
              "\"launcher\": \"fuzzel\"\n}\n");
    EXPECT_EQ(read_file(fallback_path()), fallback_text);
    EXPECT_EQ(std::filesystem::directory_iterator(dir_.file("state/vorlen"))->path(),
              fallback_path());
    // From now on the main file wins.
    dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"alacritty\"}");
    EXPECT_EQ(AppState::load().terminal, "foot");
}

TEST_F(AppStateFileTest, ExistingMainFileHidesTheFallbackWhateverItHolds) {
    // The fallback holds a choice the new state does not have, so reading it by mistake would show
    // in the comparison.
    dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
    struct Case {
        const char* name;
        std::string main_text;
    };
    for (const Case& c : std::vector<Case>{{"invalid JSON", "{\"terminal\": "},
                                           {"empty file", ""},
                                           {"wrong type", "{\"terminal\": 5}"},
                                           {"not UTF-8", "{\"browser\": \"\xfe\"}"}}) {
        SCOPED_TRACE(c.name);
        dir_.write("config/vorlen/defaults.json", c.main_text);
        EXPECT_EQ(AppState::load(), AppState{});
        EXPECT_EQ(read_file(main_path()), c.main_text) << "loading leaves the file alone";
    }
}

TEST_F(AppStateFileTest, FolderNamedDefaultsJsonHidesTheFallback) {
    dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
    // This makes defaults.json itself a folder. Something then stands at the main path, although
    // it cannot be read as a file.
    std::filesystem::create_directories(main_path());
    EXPECT_EQ(AppState::load(), AppState{});
    // Saving cannot replace a folder, and says so.
    AppState state;
    state.set(Category::terminal, "foot");
    // Equality of error codes covers the category as well as the number, so save has to report
    // EISDIR in the system category.
    EXPECT_EQ(state.save(), std::error_code(EISDIR, std::system_category()));
    EXPECT_TRUE(std::filesystem::is_directory(main_path()));
}

TEST_F(AppStateFileTest, DanglingMainLinkCountsAsMissing) {
    dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
    std::filesystem::create_directories(dir_.file("config/vorlen"));
    // The link itself exists, but following it leads to nothing. The load has to judge by what the
    // link leads to, or it would stop here and ignore the fallback.
    ASSERT_EQ(::symlink("nowhere.json", main_path().c_str()), 0);
    EXPECT_EQ(AppState::load().terminal, "foot");
}

// A main path that no file can stand at counts as missing, as a dangling link does, whatever
// the reason the system gives: a file where a folder of the path should be, or links that lead
// round in a loop.
TEST_F(AppStateFileTest, MainPathThatCannotHoldAFileCountsAsMissing) {
    // The setups are functions so that each runs inside the loop, after the previous case's folder
    // has been cleared away.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a file where the folder is",
         [&] { dir_.write("config/vorlen", "not a folder"); }},
        {"a link loop",
         [&] {
             std::filesystem::create_directories(dir_.file("config/vorlen"));
             // The link names itself, so following it does not end and the system gives up with an
             // error. The assertion is allowed here because the lambda returns void; a failure
             // leaves the lambda, not the test.
             ASSERT_EQ(::symlink("defaults.json", main_path().c_str()), 0);
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // The first case leaves a plain file at config/vorlen, inside which the second could not
        // create its folder.
        std::filesystem::remove_all(dir_.file("config"));
        dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
        make();
        EXPECT_EQ(AppState::load().terminal, "foot");
    }
}

TEST_F(AppStateFileTest, SettingsFolderOverrideIsUsedForLoadAndSave) {
    env_.set("VORLEN_CONFIG_HOME", dir_.file("elsewhere"));
    dir_.write("config/vorlen/defaults.json", "{\"terminal\": \"ignored\"}");
    // With the override set, the ordinary configuration folder is not consulted at all, not even
    // as a second choice, so its "ignored" does not appear.
    EXPECT_EQ(AppState::load(), AppState{});
    AppState state;
    state.set(Category::pdf_viewer, "okular");
    ASSERT_FALSE(state.save());
    EXPECT_EQ(read_file(dir_.file("elsewhere/vorlen/defaults.json")),
              "{\n  \"version\": 1,\n  \"pdf_viewer\": \"okular\"\n}\n");
    EXPECT_EQ(read_file(main_path()), "{\"terminal\": \"ignored\"}");
    EXPECT_EQ(AppState::load(), state);
}

TEST_F(AppStateFileTest, BlockedSettingsFolderFailsAndWritesNothing) {
    struct Case {
        const char* name;
        std::string blocker;  // a file standing where a folder should be
        std::error_code expected;
    };
    for (const Case& c : std::vector<Case>{
             // Both name the culprit the same way: a component that is no folder.
             {"file named vorlen", "config/vorlen",
              std::error_code(ENOTDIR, std::system_category())},
             {"file named config", "config", std::error_code(ENOTDIR, std::system_category())}}) {
        SCOPED_TRACE(c.name);
        // Each round gets a folder and a guard of its own, which point XDG_CONFIG_HOME away from
        // the fixture's folder, so the blocker of one round is not there in the next.
        TempDir dir;
        EnvGuard env;
        env.set("XDG_CONFIG_HOME", dir.file("config"));
        dir.write(c.blocker, "not a folder");
        AppState state;
        state.set(Category::terminal, "foot");
        EXPECT_EQ(state.save(), c.expected);
        EXPECT_EQ(read_file(dir.file(c.blocker)), "not a folder");
        // The blocker's first component is expected, "config" in both cases. "config/vorlen" is
        // cut at its slash; in "config" find() returns npos, and substr(0, npos) keeps the whole
        // text.
        EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path(),
                  dir.file(c.blocker.substr(0, c.blocker.find('/'))));
        EXPECT_EQ(state.terminal, "foot") << "the state in memory is unchanged";
    }
}

TEST_F(AppStateFileTest, ReadOnlyParentFolderFailsAndWritesNothing) {
    std::filesystem::create_directories(dir_.file("config"));
    // Others need search permission on the temporary folder. Without it the child could be stopped
    // there, and the EACCES would say nothing about config.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    // Mode 0555 lets the child enter and list the folder but not add an entry, so creating
    // config/vorlen is what fails.
    ASSERT_EQ(::chmod(dir_.file("config").c_str(), 0555), 0);
    // The child's exit status is the error number save gave.
    const int error = testing::run_unprivileged([] { return AppState{}.save().value(); });
    ::chmod(dir_.file("config").c_str(), 0755);
    // An exit status carries eight bits, which is enough for this error number to come through
    // unchanged.
    EXPECT_EQ(error, EACCES);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.file("config")));
}

TEST_F(AppStateFileTest, UnreadableMainFileHidesTheFallback) {
    dir_.write("state/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
    dir_.write("config/vorlen/defaults.json", "{\"terminal\": \"wezterm\"}");
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    // Mode 0 is set on the file alone. Its folder can still be searched, so the child sees that
    // the file exists but cannot open it, which is not the same as a missing file.
    ASSERT_EQ(::chmod(main_path().c_str(), 0), 0);
    // 0: the new state; 1: something else was loaded; 2: the fallback itself was unreadable,
    // which would make the check prove nothing.
    const int outcome = testing::run_unprivileged([] {
        if (!read_whole_file(join_path(state_app_dir(), "defaults.json"))) return 2;
        // The comparison is made in the child because an int is all that comes back. The fallback
        // holds a choice, so loading it would give 1.
        return AppState::load() == AppState{} ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
}

// --- locked update -------------------------------------------------------------------------

TEST_F(AppStateFileTest, UpdateChangesOnlyWhatItIsToldAndKeepsTheRest) {
    // The version and the browser are not touched by the callback, so they show whether update
    // starts from the file or from a new state.
    dir_.write("config/vorlen/defaults.json",
               "{\"version\": 7, \"browser\": \"firefox\", \"terminal\": \"foot\"}");
    // update reads the file, hands the state to the callback, saves what the callback leaves and
    // returns that state with the outcome. The caller needs no load of its own, whose result could
    // be out of date by the time it is saved.
    const SaveResult result =
        AppState::update([](AppState& state) { state.set(Category::terminal, "kitty"); });
    EXPECT_EQ(result.failed, FileStep::none);
    EXPECT_EQ(result.path, main_path());
    // The file could be parsed, so there was nothing to set aside and no copy is reported.
    EXPECT_EQ(result.broken_copy, std::nullopt);
    const AppState expected =
        with({{Category::terminal, "kitty"}, {Category::browser, "firefox"}}, 7);
    EXPECT_EQ(result.state, expected);
    EXPECT_EQ(read_file(main_path()), format_defaults_json(expected));
}

TEST_F(AppStateFileTest, UpdateWithoutAMainFileStartsFromTheFallback) {
    dir_.write("state/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    const SaveResult result =
        AppState::update([](AppState& state) { state.set(Category::launcher, "wofi"); });
    EXPECT_EQ(result.failed, FileStep::none);
    // Starting from an empty state would drop firefox for good, because the new main file hides
    // the fallback from then on.
    EXPECT_EQ(read_file(main_path()),
              "{\n  \"version\": 1,\n  \"browser\": \"firefox\",\n  \"launcher\": \"wofi\"\n}\n");
    EXPECT_EQ(read_file(fallback_path()), "{\"browser\": \"firefox\"}");
}

TEST_F(AppStateFileTest, ConcurrentUpdatesOfDifferentCategoriesAllStay) {
    constexpr int kRounds = 15;
    // Empties the stdio buffers before forking, so no child starts with a copy of output still
    // waiting to be written.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (Category category : kAllCategories) {
        // One process for each category, all of them reading, changing and writing the same file.
        // If the lock did not cover the whole cycle, a process could write back a state it read
        // before another's change and so undo it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A gtest failure recorded in the child would stay in the child's memory, so failures
            // are counted and passed on through the exit status. _exit then ends the child without
            // running destructors, so its copy of the fixture is not torn down.
            int failures = 0;
            for (int round = 0; round < kRounds; ++round) {
                const std::string choice = "p" + std::to_string(round);
                const SaveResult result =
                    AppState::update([&](AppState& state) { state.set(category, choice); });
                if (result.failed != FileStep::none) ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Waiting for all children comes before the load below, which would otherwise catch the
        // file between updates.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const AppState loaded = AppState::load();
    for (Category category : kAllCategories) {
        SCOPED_TRACE(std::string(category_key(category)));
        // A category is written by one child alone, so its last round must be what remains: with
        // 15 rounds counted from 0 that is "p14".
        EXPECT_EQ(loaded.choice(category), "p" + std::to_string(kRounds - 1));
    }
}

TEST_F(AppStateFileTest, UnreadableMainFileIsNeverReplaced) {
    const std::string text = "{\"terminal\": \"wezterm\", \"browser\": \"firefox\"}";
    dir_.write("config/vorlen/defaults.json", text);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    // The folders are open to everyone, so the child would be able to put a new file in place. The
    // refusal must therefore come from the failed read and not from a lack of permission to write.
    ASSERT_EQ(::chmod(dir_.file("config").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir_.file("config/vorlen").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(main_path().c_str(), 0), 0);
    // The exit status is the error number of the read step, 0 when another step failed.
    const int error = testing::run_unprivileged([] {
        const SaveResult result =
            AppState::update([](AppState& state) { state.set(Category::terminal, "foot"); });
        return result.failed == FileStep::read ? result.error.value() : 0;
    });
    EXPECT_EQ(error, EACCES);
    // Gives the file back its read permission so that the test process can compare the bytes even
    // when it is not root.
    ASSERT_EQ(::chmod(main_path().c_str(), 0644), 0);
    EXPECT_EQ(read_file(main_path()), text);

    // A named pipe and a file past the size limit are files that cannot be read too.
    std::filesystem::remove(main_path());
    // Opening a named pipe for reading can block until a writer appears, and there is none here.
    // The update has to come back with an error instead of waiting.
    ASSERT_EQ(::mkfifo(main_path().c_str(), 0644), 0);
    // update is the static function called as AppState::update elsewhere; the temporary object in
    // front of it adds nothing.
    const SaveResult pipe = AppState().update([](AppState&) {});
    EXPECT_EQ(pipe.failed, FileStep::read);
    EXPECT_EQ(pipe.error, std::error_code(EINVAL, std::system_category()));
    struct stat info {};
    // lstat looks at the entry itself, which must still be the pipe and not a regular file put in
    // its place.
    ASSERT_EQ(::lstat(main_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // The pipe has to go first: opening it for writing would block, as nobody reads from it.
    std::filesystem::remove(main_path());
    dir_.write("config/vorlen/defaults.json", text);
    // Lengthening a file with truncate fills it with zero bytes, so this is the old text followed
    // by padding, exactly one byte over the limit.
    ASSERT_EQ(::truncate(main_path().c_str(), kMaxListFileSize + 1), 0);
    const SaveResult large = AppState().update([](AppState&) {});
    EXPECT_EQ(large.failed, FileStep::read);
    EXPECT_EQ(large.error, std::error_code(EFBIG, std::system_category()));
    // An update that went through would have left a short file, so the unchanged size shows that
    // nothing was written.
    EXPECT_EQ(std::filesystem::file_size(main_path()), kMaxListFileSize + 1);
    EXPECT_EQ(AppState().save(), std::error_code(EFBIG, std::system_category()))
        << "save goes the same way";
}

TEST_F(AppStateFileTest, UnparsableMainFileIsKeptBesideBeforeItIsReplaced) {
    const std::string broken_path = main_path() + ".broken";
    dir_.write("config/vorlen/defaults.json.broken", "an older broken copy");
    // One text is JSON cut short, the other is not text at all. The copy has to match byte for
    // byte, so it cannot pass through the parser or the writer, which would alter invalid bytes.
    for (const std::string text : {"{\"terminal\": \"foot\",", "\xff\xfe not text"}) {
        SCOPED_TRACE(text);
        dir_.write("config/vorlen/defaults.json", text);
        const SaveResult result =
            AppState::update([](AppState& state) { state.set(Category::browser, "firefox"); });
        EXPECT_EQ(result.failed, FileStep::none);
        EXPECT_EQ(result.broken_copy, broken_path);
        EXPECT_EQ(read_file(broken_path), text) << "the previous copy is replaced";
        // Nothing is rescued from a file that cannot be parsed: the "foot" in the first text is
        // readable to the eye, but the update starts from the new state and adds just the browser.
        EXPECT_EQ(read_file(main_path()),
                  "{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n");
    }
    // An empty file holds nothing worth keeping.
    dir_.write("config/vorlen/defaults.json", "");
    const SaveResult empty = AppState::update([](AppState&) {});
    EXPECT_EQ(empty.broken_copy, std::nullopt);
    // The copy from the last round of the loop is still there. Copying the empty file over it
    // would have destroyed the one version worth having.
    EXPECT_EQ(read_file(broken_path), "\xff\xfe not text");

    // When the copy cannot be made, the file is not replaced either.
    dir_.write("config/vorlen/defaults.json", "{broken");
    // The earlier copy is a file and has to go before a folder can be made under the same name.
    std::filesystem::remove(broken_path);
    std::filesystem::create_directories(broken_path);
    // The order inside the update matters: the copy must exist before the main file is replaced,
    // because afterwards the unparsable bytes are found nowhere else. A failed copy therefore has
    // to end the update.
    const SaveResult blocked = AppState::update([](AppState&) {});
    // The read itself succeeded, so a failure to make the copy is reported as part of the write
    // step, with the error of the copy's path.
    EXPECT_EQ(blocked.failed, FileStep::write);
    EXPECT_EQ(blocked.error, std::error_code(EISDIR, std::system_category()));
    EXPECT_EQ(blocked.broken_copy, std::nullopt);
    EXPECT_EQ(read_file(main_path()), "{broken");
}

// The copy is made anew, with the permission bits of the file it copies: a link standing in its
// place is removed, never followed, so the unparsable bytes land nowhere else.
TEST_F(AppStateFileTest, BrokenCopyIsMadeAnewWithTheModeOfTheFile) {
    const std::string broken_path = main_path() + ".broken";
    const std::string unrelated = dir_.write("home/notes.txt", "the user's notes\n");
    // A umask of 022 takes nothing away from 0600, 0640 or 0644, so each mode can be compared
    // exactly.
    const mode_t old_mask = ::umask(022);
    // The copy holds the same bytes as the file, so a wider mode would show a private file's
    // content to others. Three modes are tried so that a fixed one cannot pass.
    for (const mode_t mode : {0600, 0640, 0644}) {
        SCOPED_TRACE(mode);
        dir_.write("config/vorlen/defaults.json", "{\"terminal\": ");
        ASSERT_EQ(::chmod(main_path().c_str(), mode), 0);
        // On a link, remove deletes the link and not what it points to; where nothing exists, as
        // in the first round, it returns false without an error.
        std::filesystem::remove(broken_path);
        ASSERT_EQ(::symlink(unrelated.c_str(), broken_path.c_str()), 0);
        // The callback changes nothing, yet the file is still rewritten because it could not be
        // parsed, and that is what calls for the copy.
        const SaveResult result = AppState::update([](AppState&) {});
        EXPECT_EQ(result.failed, FileStep::none);
        EXPECT_EQ(result.broken_copy, broken_path);
        EXPECT_FALSE(std::filesystem::is_symlink(broken_path));
        EXPECT_EQ(read_file(broken_path), "{\"terminal\": ");
        struct stat info {};
        ASSERT_EQ(::stat(broken_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
    ::umask(old_mask);
    EXPECT_EQ(read_file(unrelated), "the user's notes\n");

    // The same for a user who is not root.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    std::filesystem::remove(broken_path);
    ASSERT_EQ(::symlink(unrelated.c_str(), broken_path.c_str()), 0);
    dir_.write("config/vorlen/defaults.json", "not json");
    // The child works on entries made by the test process, so they are handed to its user. The
    // folders are included because adding or removing an entry needs write permission on the
    // folder, and the lock file because it was created with mode 0600.
    for (const std::string& path :
         {dir_.file("home"), unrelated, dir_.file("config"), dir_.file("config/vorlen"),
          main_path(), dir_.file("config/vorlen/.defaults.json.lock")}) {
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    }
    // lchown changes the link itself, where chown would follow it and change notes.txt instead.
    ASSERT_EQ(::lchown(broken_path.c_str(), 65534, 65534), 0);
    // The child returns a number, so the presence of the copy's path is turned into 0 for made and
    // 1 for not made.
    EXPECT_EQ(testing::run_unprivileged(
                  [] { return AppState::update([](AppState&) {}).broken_copy ? 0 : 1; }),
              0);
    EXPECT_EQ(read_file(unrelated), "the user's notes\n");
    EXPECT_EQ(read_file(broken_path), "not json");
}

// Root running over a user's settings (HOME pointing into the user's home) writes as the user:
// the unparsable file's bytes never reach a file of root's through a planted link, and every
// file and folder made belongs to the user, whose own later runs go on working.
TEST_F(AppStateFileTest, RootOverAUsersSettingsWritesAsTheUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
    // The same number is used as user id and as group id, so both owners can be checked against it
    // below.
    constexpr uid_t kUser = 65534;
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir_.file("config").c_str(), 0755), 0);
    // The folder belongs to the user while the process runs as root, which is the situation the
    // update has to notice.
    ASSERT_EQ(::chown(dir_.file("config").c_str(), kUser, kUser), 0);
    // A folder of root's that stands for /etc/cron.d.
    ASSERT_EQ(::mkdir(dir_.file("cron.d").c_str(), 0755), 0);

    // A first run creates the folder, the file and the lock, all the user's.
    const SaveResult first =
        AppState::update([](AppState& state) { state.set(Category::terminal, "foot"); });
    ASSERT_EQ(first.failed, FileStep::none) << first.error.message();
    for (const std::string& made : {dir_.file("config/vorlen"), main_path(),
                                    dir_.file("config/vorlen/.defaults.json.lock")}) {
        SCOPED_TRACE(made);
        struct stat info {};
        // lstat reports on the entry itself, so a link in its place would not pass on the owner of
        // its target.
        ASSERT_EQ(::lstat(made.c_str(), &info), 0);
        // What root creates belongs to root unless something is done about it, so these owners
        // show that the update made the entries as the user or handed them over.
        EXPECT_EQ(info.st_uid, kUser);
        EXPECT_EQ(info.st_gid, kUser);
    }

    // The user breaks the file and plants the copy's link towards root's folder.
    const std::string payload = "* * * * * root touch /pwned\n";
    // Runs as the user, who owns the file and may rewrite it. The exit status tells the steps
    // apart: 1 when the file cannot be opened, 2 when the link cannot be made.
    ASSERT_EQ(testing::run_unprivileged([&] {
                  std::FILE* file = std::fopen(main_path().c_str(), "w");
                  if (file == nullptr) return 1;
                  std::fputs(payload.c_str(), file);
                  std::fclose(file);
                  return ::symlink(dir_.file("cron.d/x").c_str(),
                                   (main_path() + ".broken").c_str()) == 0
                             ? 0
                             : 2;
              }),
              0);
    const SaveResult second =
        AppState::update([](AppState& state) { state.set(Category::browser, "firefox"); });
    EXPECT_EQ(second.failed, FileStep::none);
    // The link pointed at a name that did not exist, so writing through it as root would have
    // created this file.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("cron.d/x")));
    EXPECT_FALSE(std::filesystem::is_symlink(main_path() + ".broken"));
    // The copy is still made, as a regular file in the user's folder: the link was removed and did
    // not stop the update.
    EXPECT_EQ(read_file(main_path() + ".broken"), payload);

    // A link of the file itself towards root's file is followed as the user: refused.
    const std::string roots = dir_.write("cron.d/y", "root's\n");
    std::filesystem::remove(main_path());
    ASSERT_EQ(::symlink(roots.c_str(), main_path().c_str()), 0);
    // The main path now leads to a file of root's. The process itself could write there, so the
    // outcome depends on whose rights the update uses.
    const SaveResult refused =
        AppState::update([](AppState& state) { state.set(Category::browser, "chromium"); });
    EXPECT_EQ(refused.failed, FileStep::write);
    // Root would not be given EACCES for this file, so the error shows that the write was tried
    // with the user's rights.
    EXPECT_EQ(refused.error, std::error_code(EACCES, std::system_category()));
    EXPECT_EQ(read_file(roots), "root's\n");
    // Besides the content of y, the folder's listing is checked, since a temporary file left there
    // would also be a write into root's folder.
    EXPECT_EQ(names_in(dir_.file("cron.d")), std::vector<std::string>{"y"});

    // The user's own run goes on working where root's run left the files.
    std::filesystem::remove(main_path());
    // The user needs the folder and the lock file that root's runs left behind. Had the lock
    // stayed root's with its mode of 0600, this update could not open it.
    ASSERT_EQ(testing::run_unprivileged([] {
                  return AppState::update([](AppState& s) {
                             s.set(Category::launcher, "fuzzel");
                         }).failed == FileStep::none
                             ? 0
                             : 1;
              }),
              0);
    // Loaded by the root process again, which shows that the two users can take turns on the same
    // settings.
    EXPECT_EQ(AppState::load().launcher, "fuzzel");
}

}  // namespace
}  // namespace vorlen
