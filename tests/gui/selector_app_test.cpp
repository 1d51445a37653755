#include "gui/selector_app.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apply/mimeapps.h"
#include "catalog/mime_types.h"
#include "detect/debian_entries.h"
#include "gui/screen.h"
#include "paths/file_io.h"
#include "paths/paths.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::read_file;
using testing::TempDir;

constexpr Category kMimeCategories[] = {
    Category::text_editor,  Category::browser,      Category::image_viewer, Category::pdf_viewer,
    Category::video_player, Category::audio_player, Category::archive,
};

std::size_t idx(Category category) { return category_index(category); }

// A temporary home with its own XDG folders, a PATH holding only logging stand-ins for the
// outside commands, and English texts unless a test asks for Portuguese.
class SelectorAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::isolate_session(env_, tmp_, "en_US.UTF-8");
        for (const char* name : {"xdg-settings", "hyprctl", "notify-send"}) {
            add_program(name,
                        std::string("#!/bin/sh\n{ printf '%s' '") + name +
                            "'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> '" +
                            log_path() + "'\n");
        }
    }

    std::string log_path() const { return tmp_.file("commands.log"); }

    // The stand-ins' runs, one line each: the name and every argument in brackets.
    std::vector<std::string> logged() const {
        std::vector<std::string> lines;
        const std::string text = read_file(log_path()).value_or("");
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    std::size_t count_logged(std::string_view prefix) const {
        const auto lines = logged();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.starts_with(prefix); }));
    }

    // An executable on the temporary PATH, which makes a catalogue program installed.
    void add_program(const std::string& name, const std::string& script = "#!/bin/sh\nexit 0\n") {
        tmp_.write_executable("bin/" + name, script);
    }

    // A program with its desktop entry, as a package installs it.
    void install(const std::string& desktop_id, const std::string& program) {
        add_program(program);
        tmp_.write("home/.local/share/applications/" + desktop_id,
                   "[Desktop Entry]\nType=Application\nName=" + program + "\nExec=" + program +
                       " %F\n");
    }

    // The six built-in defaults that have file associations, installed under the catalogue's ids.
    void install_builtin_defaults() {
        install("mousepad.desktop", "mousepad");
        install("imv.desktop", "imv");
        install("org.pwmt.zathura.desktop", "zathura");
        install("mpv.desktop", "mpv");
        install("audacious.desktop", "audacious");
        install("xarchiver.desktop", "xarchiver");
    }

    void write_defaults(const std::string& json) {
        tmp_.write("home/.config/vorlen/defaults.json", json);
    }

    std::optional<std::string> defaults_file() const {
        return read_file(tmp_.file("home/.config/vorlen/defaults.json"));
    }

    std::string mimeapps_path() const { return tmp_.file("home/.config/mimeapps.list"); }

    SelectorApp make_app() const {
        return SelectorApp::create(load_theme(tmp_.file("no-system-theme"), VORLEN_RESOURCES_DIR));
    }

    TempDir tmp_;
    EnvGuard env_;
};

TEST_F(SelectorAppTest, FreshSystemOffersOnlyTheBuiltInDefaults) {
    const SelectorApp app = make_app();

    EXPECT_EQ(app.status_text, "");
    EXPECT_FALSE(app.status_is_error);
    EXPECT_FALSE(app.show_all);
    EXPECT_EQ(app.options[idx(Category::browser)],
              (std::vector<OptionRow>{{"", "xdg (system default)"}}));
    EXPECT_EQ(app.pending[idx(Category::browser)], "");
    EXPECT_EQ(app.selected_text(Category::browser), "xdg (system default)");

    for (Category category : kAllCategories) {
        if (category == Category::browser) continue;
        SCOPED_TRACE(category_key(category));
        const std::string builtin(builtin_default(category));
        EXPECT_EQ(app.options[idx(category)],
                  (std::vector<OptionRow>{{builtin, builtin + " — Vorlen default"}}));
        EXPECT_EQ(app.pending[idx(category)], builtin);
        EXPECT_EQ(app.applied[idx(category)], builtin);
        EXPECT_EQ(app.selected_text(category), builtin + " — Vorlen default");
    }
}

TEST_F(SelectorAppTest, InstalledProgramsAreListedByNameWithTheDefaultMarked) {
    add_program("kitty");
    add_program("foot");
    add_program("alacritty");
    tmp_.write("home/.local/share/applications/firefox.desktop",
               "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\n"
               "Exec=/usr/bin/firefox %u\n");
    const SelectorApp app = make_app();

    EXPECT_EQ(app.options[idx(Category::terminal)], (std::vector<OptionRow>{
                                                        {"alacritty", "Alacritty (alacritty)"},
                                                        {"foot", "Foot (foot)"},
                                                        {"kitty", "Kitty (kitty) — default"},
                                                    }));
    EXPECT_EQ(app.selected_text(Category::terminal), "Kitty (kitty) — default");
    EXPECT_EQ(app.options[idx(Category::browser)],
              (std::vector<OptionRow>{{"", "xdg (system default)"},
                                      {"firefox", "Firefox Web Browser (firefox)"}}));
    // Installing a browser does not make it the choice: the desktop still decides.
    EXPECT_EQ(app.pending[idx(Category::browser)], "");
}

// Debian's settings and bulk-rename entries run the same programs and come first here: the
// pickers still name each program by its own entry, and Apply writes that entry.
TEST_F(SelectorAppTest, EachProgramIsOfferedAndWrittenUnderItsOwnEntry) {
    add_program("mousepad");
    add_program("thunar");
    auto put = [&](const testing::ShippedEntry& entry, const std::string& folder) {
        tmp_.write(folder + "/applications/" + std::string(entry.file), entry.text);
    };
    put(testing::shipped::mousepad_settings, "home/.local/share");
    put(testing::shipped::mousepad, "system/share");
    put(testing::shipped::thunar_bulk_rename, "home/.local/share");
    put(testing::shipped::thunar, "system/share");
    SelectorApp app = make_app();
    EXPECT_EQ(app.options[idx(Category::text_editor)],
              (std::vector<OptionRow>{{"mousepad", "Mousepad (mousepad) — default"}}));
    EXPECT_EQ(app.options[idx(Category::file_manager)],
              (std::vector<OptionRow>{{"thunar", "Thunar File Manager (thunar)"},
                                      {"spf", "spf — Vorlen default"}}));
    app.apply_choices();
    const std::string written = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(written.find("text/plain=org.xfce.mousepad.desktop;\n"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("settings"), std::string::npos) << written;
}

// A program saved by the desktop id the user typed, beside another entry of it that the rule
// would choose: Apply keeps what the user's mimeapps.list already says.
TEST_F(SelectorAppTest, ApplyKeepsTheEntryTheUserTypedForAProgram) {
    add_program("vlc");
    auto put = [&](const testing::ShippedEntry& entry) {
        std::string text(entry.text);
        for (std::size_t at = text.find("/usr/bin/"); at != std::string::npos;
             at = text.find("/usr/bin/", at)) {
            text.replace(at, 9, tmp_.file("bin/"));
        }
        tmp_.write("system/share/applications/" + std::string(entry.file), text);
    };
    put(testing::shipped::vlc);
    put(testing::shipped::vlc_flatpak);
    write_defaults("{\"video_player\": \"vlc\"}");
    std::string typed = "[Default Applications]\n";
    for (std::string_view type : mime_types(Category::video_player)) {
        typed += std::string(type) + "=vlc.desktop;\n";
    }
    tmp_.write("home/.config/mimeapps.list", typed);
    SelectorApp app = make_app();
    EXPECT_EQ(app.selected_text(Category::video_player), "VLC media player (vlc) — in use");
    app.apply_choices();
    const std::string written = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(written.find("video/mp4=vlc.desktop;\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("video/mp4=org.videolan.VLC.desktop"), std::string::npos) << written;
}

TEST_F(SelectorAppTest, ShowAllAddsTheCatalogueAndOffersAMissingDefaultTwice) {
    add_program("foot");
    SelectorApp app = make_app();
    app.show_all = true;
    app.rebuild();

    const auto& terminal = app.options[idx(Category::terminal)];
    // foot installed, the suite row for kitty, then the ten other catalogue programs.
    ASSERT_EQ(terminal.size(), 12u);
    EXPECT_EQ(terminal[0], (OptionRow{"foot", "Foot (foot)"}));
    EXPECT_EQ(terminal[1], (OptionRow{"kitty", "kitty — Vorlen default (not installed)"}));
    EXPECT_EQ(terminal[2], (OptionRow{"kitty", "Kitty (kitty) — not installed — Vorlen default"}));
    EXPECT_EQ(terminal[3], (OptionRow{"alacritty", "Alacritty (alacritty) — not installed"}));
    EXPECT_EQ(terminal[11], (OptionRow{"st", "st (st) — not installed"}));
    EXPECT_EQ(std::count_if(terminal.begin(), terminal.end(),
                            [](const OptionRow& row) { return row.id == "foot"; }),
              1);
    // The picker shows the first of the two rows that carry the pending id.
    EXPECT_EQ(app.selected_text(Category::terminal), "kitty — Vorlen default (not installed)");

    const auto& browser = app.options[idx(Category::browser)];
    ASSERT_EQ(browser.size(), 15u);
    EXPECT_EQ(browser[0], (OptionRow{"", "xdg (system default)"}));
    EXPECT_EQ(browser[1], (OptionRow{"firefox", "Firefox (firefox) — not installed"}));
    EXPECT_EQ(browser[14], (OptionRow{"min", "Min (min) — not installed"}));
}

TEST_F(SelectorAppTest, ShowAllWithTheDefaultInstalledHasNoSuiteRow) {
    add_program("kitty");
    SelectorApp app = make_app();
    app.show_all = true;
    app.rebuild();

    const auto& terminal = app.options[idx(Category::terminal)];
    ASSERT_EQ(terminal.size(), 11u);
    EXPECT_EQ(terminal[0], (OptionRow{"kitty", "Kitty (kitty) — default"}));
    EXPECT_EQ(terminal[1], (OptionRow{"alacritty", "Alacritty (alacritty) — not installed"}));
    EXPECT_EQ(std::count_if(terminal.begin(), terminal.end(),
                            [](const OptionRow& row) { return row.id == "kitty"; }),
              1);
}

TEST_F(SelectorAppTest, SelectedTextFollowsThePendingChoice) {
    add_program("foot");
    write_defaults("{\"terminal_editor\": \"my-editor\", \"browser\": \"firefox\"}");
    SelectorApp app = make_app();

    struct Case {
        Category category;
        std::string pending;
        std::string shown;
    };
    const Case cases[] = {
        {Category::terminal, "foot", "Foot (foot)"},
        {Category::terminal, "kitty", "kitty — Vorlen default"},
        {Category::terminal, "not-a-program", "not-a-program"},
        {Category::terminal_editor, "my-editor", "my-editor"},  // the saved unknown id
        {Category::browser, "firefox", "firefox"},              // saved, not installed
        {Category::browser, "", "xdg (system default)"},
        {Category::launcher, "", "xdg (system default)"},
    };
    ASSERT_EQ(app.pending[idx(Category::terminal_editor)], "my-editor");
    ASSERT_EQ(app.pending[idx(Category::browser)], "firefox");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(category_key(c.category)) + " = '" + c.pending + "'");
        app.pending[idx(c.category)] = c.pending;
        EXPECT_EQ(app.selected_text(c.category), c.shown);
    }
}

TEST_F(SelectorAppTest, ApplyOnAFreshSystemSyncsTheSixMimeDefaults) {
    install_builtin_defaults();
    SelectorApp app = make_app();
    app.apply_choices();

    // Nothing to lose on a fresh desktop: the built-in defaults go in, and are counted.
    EXPECT_EQ(app.status_text, "6 categories updated ✓");
    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1\n}\n");

    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    ASSERT_TRUE(mimeapps.starts_with("[Default Applications]\n")) << mimeapps;
    const std::pair<Category, std::string> written[] = {
        {Category::image_viewer, "imv.desktop"},
        {Category::pdf_viewer, "org.pwmt.zathura.desktop"},
        {Category::video_player, "mpv.desktop"},
        {Category::audio_player, "audacious.desktop"},
        {Category::archive, "xarchiver.desktop"},
        {Category::text_editor, "mousepad.desktop"},
    };
    std::size_t lines = 1;
    for (const auto& [category, desktop_id] : written) {
        SCOPED_TRACE(category_key(category));
        for (std::string_view mime : mime_types(category)) {
            const std::string line = std::string(mime) + "=" + desktop_id + ";\n";
            EXPECT_NE(mimeapps.find(line), std::string::npos) << line;
        }
        lines += mime_types(category).size();
    }
    EXPECT_EQ(std::count(mimeapps.begin(), mimeapps.end(), '\n'), static_cast<long>(lines));
    EXPECT_EQ(mimeapps.find("x-scheme-handler/"), std::string::npos);

    EXPECT_EQ(count_logged("xdg-settings"), 0u);
    // One reload after the last category; a notification for each one that changed.
    EXPECT_EQ(count_logged("hyprctl [reload]"), 1u);
    EXPECT_EQ(count_logged("notify-send"), 6u);

    // The files already say all of it: a second Apply runs nothing.
    app.apply_choices();
    EXPECT_EQ(app.status_text, "File associations synced.");
    EXPECT_EQ(count_logged("hyprctl [reload]"), 1u);
    EXPECT_EQ(count_logged("notify-send"), 6u);
}

// Images kept opening in the program the user has: a category whose choice is not installed
// keeps its associations, and runs nothing.
TEST_F(SelectorAppTest, CategoriesWhoseProgramIsNotInstalledAreLeftAsTheyWere) {
    install("org.gnome.eog.desktop", "eog");
    install("mousepad.desktop", "mousepad");
    const std::string before =
        "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);
    SelectorApp app = make_app();
    app.pending[idx(Category::text_editor)] = "mousepad";
    app.apply_choices();

    // The image viewer starts at Eye of GNOME, which the desktop opens: nothing to leave alone.
    EXPECT_EQ(app.status_text,
              "1 category updated ✓. PDF Viewer, Video Player, "
              "Audio Player, Archive: not installed, left as they were.");
    EXPECT_FALSE(app.status_is_error);
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_TRUE(mimeapps.starts_with(before)) << mimeapps;
    EXPECT_NE(mimeapps.find("text/plain=mousepad.desktop;\n"), std::string::npos);
    EXPECT_EQ(mimeapps.find("imv.desktop"), std::string::npos);
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "notify-send [Default Programs] [Text Editor → mousepad]",
                            "hyprctl [reload]"}));

    // One category left alone reads in the singular; Portuguese too.
    install_builtin_defaults();
    std::filesystem::remove(tmp_.file("home/.local/share/applications/xarchiver.desktop"));
    std::filesystem::remove(tmp_.file("bin/xarchiver"));
    env_.set("LANG", "pt_BR.UTF-8");
    app.rebuild();
    app.apply_choices();
    EXPECT_EQ(app.status_text,
              "3 categorias atualizadas ✓. Arquivos compactados: não instalado, mantido como "
              "estava.");
}

TEST_F(SelectorAppTest, AFileThatComesFirstAndAFailingXdgSettingsAreNamedInTheStatus) {
    install_builtin_defaults();
    install("firefox.desktop", "firefox");
    install("chromium.desktop", "chromium");
    add_program("xdg-settings", "#!/bin/sh\nexit 4\n");
    env_.set("XDG_CURRENT_DESKTOP", "Hyprland");
    const std::string theirs = tmp_.write("home/.config/hyprland-mimeapps.list",
                                          "[Default Applications]\ntext/html=chromium.desktop;\n");
    SelectorApp app = make_app();
    app.pending[idx(Category::browser)] = "firefox";
    app.apply_choices();

    // text/html is a text editor's type too, and the desktop opens it in chromium: the text
    // editor is left alone; the five other built-in defaults go in on this fresh desktop.
    EXPECT_EQ(app.status_text, "6 categories updated ✓. Text Editor: kept the desktop's current "
                               "programs. xdg-settings could not set the default web "
                               "browser (exit status 4). " +
                                   theirs +
                                   " sets text/html to chromium.desktop; it comes before "
                                   "mimeapps.list.");
    EXPECT_FALSE(app.status_is_error) << "nothing failed that Apply itself does";
    EXPECT_EQ(read_file(theirs), "[Default Applications]\ntext/html=chromium.desktop;\n");
}

TEST_F(SelectorAppTest, PickingTheBuiltInDefaultClearsTheSavedChoice) {
    write_defaults("{\"version\": 1, \"terminal\": \"foot\", \"image_viewer\": \"feh\"}");
    SelectorApp app = make_app();
    ASSERT_EQ(app.pending[idx(Category::terminal)], "foot");

    install("feh.desktop", "feh");
    app.rebuild();
    app.pending[idx(Category::terminal)] = "kitty";
    app.apply_choices();

    // The terminal was picked; the saved feh was not in effect yet and is written.
    EXPECT_EQ(app.status_text,
              "2 categories updated ✓. Text Editor, PDF Viewer, Video Player, Audio Player, "
              "Archive: not installed, left as they were.");
    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"image_viewer\": \"feh\"\n}\n");
    EXPECT_FALSE(app.saved.terminal.has_value());
    EXPECT_EQ(app.applied[idx(Category::terminal)], "kitty");
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(mimeapps.find("image/png=feh.desktop;\n"), std::string::npos);
}

// Picking "xdg (system default)" after a saved browser takes back the lines that browser wrote,
// and only those: the desktop's own default then opens links again. No browser command runs.
TEST_F(SelectorAppTest, PickingXdgClearsASavedBrowserAndTakesBackItsLines) {
    write_defaults("{\"browser\": \"firefox\", \"image_viewer\": \"feh\"}");
    install("firefox.desktop", "firefox");
    install("feh.desktop", "feh");
    const std::string others = "image/png=feh.desktop;\nx-scheme-handler/mailto=firefox.desktop;\n"
                               "x-scheme-handler/ftp=firefox.desktop;chromium.desktop;\n";
    tmp_.write("home/.config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/http=firefox.desktop;\n" + others +
                   "text/html=firefox.desktop\n");
    SelectorApp app = make_app();
    ASSERT_EQ(app.pending[idx(Category::browser)], "firefox");

    app.pending[idx(Category::browser)] = "";
    app.apply_choices();

    EXPECT_FALSE(app.status_is_error) << app.status_text;
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"image_viewer\": \"feh\"\n}\n");
    EXPECT_EQ(count_logged("xdg-settings"), 0u);
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    for (std::string_view line : {"x-scheme-handler/mailto=firefox.desktop;\n",
                                  "x-scheme-handler/ftp=firefox.desktop;chromium.desktop;\n",
                                  "image/png=feh.desktop;\n"}) {
        EXPECT_NE(mimeapps.find(line), std::string::npos) << line << mimeapps;
    }
    EXPECT_EQ(mimeapps.find("x-scheme-handler/http="), std::string::npos) << mimeapps;
    EXPECT_EQ(mimeapps.find("text/html=firefox"), std::string::npos) << mimeapps;
}

// Going back to the built-in default of a category whose built-in program is not installed
// takes back the saved choice's lines and writes nothing in their place.
TEST_F(SelectorAppTest, PickingAMissingBuiltInDefaultTakesBackTheSavedChoicesLines) {
    write_defaults("{\"image_viewer\": \"feh\"}");
    install("feh.desktop", "feh");
    install("org.gnome.eog.desktop", "eog");
    SelectorApp app = make_app();
    app.apply_choices();
    ASSERT_NE(read_file(mimeapps_path()).value_or("").find("image/png=feh.desktop;"),
              std::string::npos);
    // The user keeps eog for one type of their own.
    tmp_.write("home/.config/mimeapps.list",
               read_file(mimeapps_path()).value_or("") + "image/x-eog=org.gnome.eog.desktop;\n");

    app.pending[idx(Category::image_viewer)] = "imv";
    app.apply_choices();

    EXPECT_EQ(app.status_text,
              "1 category updated ✓. Text Editor, Image Viewer, PDF Viewer, Video Player, "
              "Audio Player, Archive: not installed, left as they were.");
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1\n}\n");
    EXPECT_EQ(read_file(mimeapps_path()),
              "[Default Applications]\nimage/x-eog=org.gnome.eog.desktop;\n");
}

TEST_F(SelectorAppTest, ThreeChangedCategoriesAreCountedThenASecondApplyIsASync) {
    install("org.codeberg.dnkl.foot.desktop", "foot");
    install("firefox.desktop", "firefox");
    install("feh.desktop", "feh");
    SelectorApp app = make_app();
    app.pending[idx(Category::terminal)] = "foot";
    app.pending[idx(Category::browser)] = "firefox";
    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_choices();

    const std::string left_alone =
        " Text Editor, PDF Viewer, Video Player, Audio Player, Archive: not installed, left as "
        "they were.";
    EXPECT_EQ(app.status_text, "3 categories updated ✓." + left_alone);
    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(defaults_file(),
              "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n  \"browser\": \"firefox\",\n"
              "  \"image_viewer\": \"feh\"\n}\n");
    EXPECT_EQ(count_logged("xdg-settings [set] [default-web-browser] [firefox.desktop]"), 1u);
    EXPECT_EQ(count_logged("hyprctl [reload]"), 1u);  // once, after the last category
    EXPECT_EQ(count_logged("notify-send"), 3u);
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(mimeapps.find("x-scheme-handler/https=firefox.desktop;\n"), std::string::npos);
    EXPECT_NE(mimeapps.find("image/png=feh.desktop;\n"), std::string::npos);
    EXPECT_EQ(read_file(tmp_.file("home/.config/xdg-terminals.list")),
              "org.codeberg.dnkl.foot.desktop\n");

    app.apply_choices();
    EXPECT_EQ(app.status_text, "File associations synced." + left_alone);
    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(logged().size(), 5u) << "nothing more ran";
}

TEST_F(SelectorAppTest, ChangesOnlyOutsideMimeCategoriesStillReloadTheCompositorOnce) {
    // No MIME category is installed, so only the changed launcher asks for the reload.
    write_defaults(
        "{\"text_editor\": \"x1\", \"image_viewer\": \"x2\", \"pdf_viewer\": \"x3\", "
        "\"video_player\": \"x4\", \"audio_player\": \"x5\", \"archive\": \"x6\"}");
    SelectorApp app = make_app();
    app.pending[idx(Category::launcher)] = "wofi";
    app.apply_choices();

    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(app.status_text,
              "1 category updated ✓. Text Editor, Image Viewer, PDF Viewer, Video Player, "
              "Audio Player, Archive: not installed, left as they were.");
    EXPECT_EQ(count_logged("hyprctl [reload]"), 1u);
    EXPECT_EQ(count_logged("notify-send"), 0u);

    // Nothing changed and nothing applied: no reload at all.
    app.apply_choices();
    EXPECT_EQ(count_logged("hyprctl [reload]"), 1u);
}

TEST_F(SelectorAppTest, SaveFailureIsShownAndNothingIsAppliedUntilItSucceeds) {
    tmp_.write("home/.config/vorlen", "a file where the settings folder belongs");
    SelectorApp app = make_app();
    app.pending[idx(Category::terminal)] = "foot";
    app.apply_choices();

    const std::error_code expected = AppState().save();
    ASSERT_TRUE(expected);
    EXPECT_EQ(app.status_text,
              tmp_.file("home/.config/vorlen/defaults.json") + ": " + os_error_text(expected));
    EXPECT_TRUE(app.status_is_error);
    EXPECT_TRUE(logged().empty());
    EXPECT_FALSE(std::filesystem::exists(mimeapps_path()));
    EXPECT_EQ(app.applied[idx(Category::terminal)], "foot");

    std::filesystem::remove(tmp_.file("home/.config/vorlen"));
    install_builtin_defaults();
    app.rebuild();
    app.apply_choices();
    // The terminal saved at last, and the six built-in defaults of this fresh desktop.
    EXPECT_EQ(app.status_text, "7 categories updated ✓");
    EXPECT_FALSE(app.status_is_error);
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    EXPECT_TRUE(std::filesystem::exists(mimeapps_path()));
}

// With defaults.json a folder nothing can be saved: every category picked keeps its mark, in
// either language, until an Apply saves and applies it; the others never had one.
TEST_F(SelectorAppTest, AFolderInPlaceOfTheDefaultsFileKeepsEveryPickMarked) {
    install_builtin_defaults();
    install("feh.desktop", "feh");
    const std::string defaults = tmp_.file("home/.config/vorlen/defaults.json");
    const std::string error = os_error_text(std::error_code(EISDIR, std::system_category()));
    struct Case {
        const char* lang;
        std::string expected;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "could not read " + defaults + ": " + error},
        {"pt_BR.UTF-8", "não foi possível ler " + defaults + ": " + error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        std::filesystem::remove_all(tmp_.file("home/.config"));
        std::filesystem::create_directories(defaults);
        env_.set("LANG", c.lang);
        SelectorApp app = make_app();
        app.pending[idx(Category::terminal)] = "foot";
        app.pending[idx(Category::image_viewer)] = "feh";
        app.apply_choices();

        EXPECT_TRUE(app.status_is_error);
        EXPECT_EQ(app.status_text, c.expected);
        EXPECT_FALSE(std::filesystem::exists(mimeapps_path()));
        EXPECT_TRUE(logged().empty());
        for (Category category : kAllCategories) {
            SCOPED_TRACE(category_key(category));
            const bool picked =
                category == Category::terminal || category == Category::image_viewer;
            EXPECT_EQ(pick_unapplied(app, idx(category)), picked);
        }
        EXPECT_TRUE(app_has_unapplied_picks(app));

        // A rescan keeps what is still to be saved marked.
        app.rebuild();
        EXPECT_EQ(app.pending[idx(Category::image_viewer)], "feh");
        EXPECT_TRUE(pick_unapplied(app, idx(Category::terminal)));
        EXPECT_TRUE(pick_unapplied(app, idx(Category::image_viewer)));

        // With the folder gone, Apply saves and applies both: no mark is left.
        std::filesystem::remove(defaults);
        app.apply_choices();
        EXPECT_FALSE(app.status_is_error) << app.status_text;
        EXPECT_FALSE(app_has_unapplied_picks(app));
        EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n"
                                   "  \"image_viewer\": \"feh\"\n}\n");
        std::filesystem::remove(log_path());
    }
}

// A category whose program has no known desktop id is saved but not applied: it stays marked,
// while the category applied beside it does not.
TEST_F(SelectorAppTest, ACategoryThatFailsToApplyStaysMarkedAndTheOthersDoNot) {
    install_builtin_defaults();
    install("feh.desktop", "feh");
    add_program("my-editor");
    SelectorApp app = make_app();
    app.apply_choices();
    ASSERT_FALSE(app.status_is_error) << app.status_text;
    app.pending[idx(Category::text_editor)] = "my-editor";
    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_choices();

    EXPECT_TRUE(app.status_is_error);
    EXPECT_EQ(app.status_text,
              "Text Editor: cannot apply text_editor: no .desktop id known for 'my-editor'");
    EXPECT_TRUE(pick_unapplied(app, idx(Category::text_editor)));
    EXPECT_FALSE(pick_unapplied(app, idx(Category::image_viewer)));
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"text_editor\": \"my-editor\",\n"
                               "  \"image_viewer\": \"feh\"\n}\n");

    // Picked back to a program that applies, the mark goes with the next Apply.
    app.pending[idx(Category::text_editor)] = "mousepad";
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    EXPECT_FALSE(app_has_unapplied_picks(app));
}

// A message about picks the user has changed since no longer describes the window.
TEST_F(SelectorAppTest, TheStatusIsOutdatedOnceThePicksDifferFromThoseItWasSetFor) {
    install_builtin_defaults();
    install("feh.desktop", "feh");
    SelectorApp app = make_app();
    EXPECT_FALSE(app.status_outdated()) << "no message yet";
    app.apply_choices();
    ASSERT_FALSE(app.status_text.empty());
    EXPECT_FALSE(app.status_outdated());

    app.pending[idx(Category::image_viewer)] = "feh";
    EXPECT_TRUE(app.status_outdated());
    app.pending[idx(Category::image_viewer)] = "imv";
    EXPECT_FALSE(app.status_outdated()) << "picked back to what the message was about";

    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_choices();
    EXPECT_FALSE(app.status_outdated());

    // A message set for no picks in particular is never outdated.
    app.status_picks.reset();
    app.pending[idx(Category::image_viewer)] = "imv";
    EXPECT_FALSE(app.status_outdated());
}

TEST_F(SelectorAppTest, TheApplyingMessageNamesTheCategoryByItsShownLabel) {
    EXPECT_EQ(applying_text(std::nullopt), "Applying…");
    EXPECT_EQ(applying_text(Category::image_viewer), "Applying… Image Viewer");
    env_.set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(applying_text(std::nullopt), "Aplicando…");
    EXPECT_EQ(applying_text(Category::image_viewer), "Aplicando… Visualizador de imagens");
}

// Apply says which category it starts, in category order, and stops before the next one when
// asked: the categories not started are left as they were.
TEST_F(SelectorAppTest, ApplySaysWhichCategoryItStartsAndStopsBetweenCategoriesWhenAsked) {
    install_builtin_defaults();
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        std::filesystem::remove_all(tmp_.file("home/.config"));
        std::filesystem::remove(log_path());
        SelectorApp app = make_app();
        std::vector<Category> started;
        ApplyProgress progress;
        progress.category_started = [&](Category category) { started.push_back(category); };
        if (stop) progress.stop = [&] { return !started.empty(); };
        app.apply_choices(progress);

        if (!stop) {
            EXPECT_EQ(started, (std::vector<Category>{Category::text_editor, Category::image_viewer,
                                                      Category::pdf_viewer, Category::video_player,
                                                      Category::audio_player, Category::archive}));
            EXPECT_EQ(app.status_text, "6 categories updated ✓");
            EXPECT_EQ(count_logged("notify-send"), 6u);
            continue;
        }
        EXPECT_EQ(started, std::vector<Category>{Category::text_editor});
        EXPECT_EQ(count_logged("notify-send"), 1u);
        const std::string mimeapps = read_file(mimeapps_path()).value_or("");
        EXPECT_NE(mimeapps.find("text/plain=mousepad.desktop;\n"), std::string::npos) << mimeapps;
        EXPECT_EQ(mimeapps.find("imv.desktop"), std::string::npos) << mimeapps;
        EXPECT_EQ(defaults_file(), "{\n  \"version\": 1\n}\n");
    }
}

// Apply run on a copy hands back what it decided: the model then reads as after an Apply of
// its own, and keeps its theme and the window's flags.
TEST_F(SelectorAppTest, TakingAnApplyRunOnACopyGivesTheSameModelAsApplyingInPlace) {
    install_builtin_defaults();
    install("feh.desktop", "feh");
    SelectorApp app = make_app();
    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_elsewhere = true;
    app.applying = true;
    SelectorApp copy = app;
    copy.apply_choices();
    const SelectorApp expected = copy;
    app.take_applied(std::move(copy));

    EXPECT_EQ(app.status_text, "6 categories updated ✓");
    EXPECT_EQ(app.status_text, expected.status_text);
    EXPECT_EQ(app.status_is_error, expected.status_is_error);
    EXPECT_EQ(app.applied, expected.applied);
    EXPECT_EQ(app.pending, expected.pending);
    EXPECT_EQ(app.options, expected.options);
    EXPECT_EQ(app.opens_instead, expected.opens_instead);
    EXPECT_EQ(app.saved.image_viewer, std::optional<std::string>("feh"));
    EXPECT_FALSE(app.status_outdated());
    EXPECT_FALSE(app_has_unapplied_picks(app));
    EXPECT_TRUE(app.apply_elsewhere);
    EXPECT_TRUE(app.applying) << "the window clears it";
}

TEST_F(SelectorAppTest, ApplyKeepsAChoiceThatAnotherWriterSavedWhileTheWindowWasOpen) {
    write_defaults("{\"terminal\": \"foot\"}");
    SelectorApp app = make_app();
    // `set launcher wofi` in a shell while the window is open.
    ASSERT_EQ(AppState::update([](AppState& state) { state.set(Category::launcher, "wofi"); })
                  .failed,
              FileStep::none);
    app.pending[idx(Category::terminal)] = "alacritty";
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    EXPECT_EQ(defaults_file(),
              "{\n  \"version\": 1,\n  \"terminal\": \"alacritty\",\n  \"launcher\": \"wofi\"\n}\n");
    EXPECT_EQ(app.saved.launcher, "wofi") << "the window's copy follows the file";
    EXPECT_EQ(app.pending[idx(Category::launcher)], "wofi") << "and so does its picker";
    EXPECT_EQ(app.applied[idx(Category::launcher)], "wofi");

    // A file that cannot be read is not replaced, and says so.
    std::filesystem::remove(tmp_.file("home/.config/vorlen/defaults.json"));
    ASSERT_EQ(::mkfifo(tmp_.file("home/.config/vorlen/defaults.json").c_str(), 0644), 0);
    app.pending[idx(Category::terminal)] = "kitty";
    app.apply_choices();
    EXPECT_TRUE(app.status_is_error);
    EXPECT_EQ(app.status_text, "could not read " + tmp_.file("home/.config/vorlen/defaults.json") +
                                   ": Invalid argument (os error 22)");
    struct stat info {};
    ASSERT_EQ(::lstat(tmp_.file("home/.config/vorlen/defaults.json").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe stays";
}

TEST_F(SelectorAppTest, UnknownSavedIdsInMimeCategoriesAreReportedInCategoryOrder) {
    write_defaults("{\"pdf_viewer\": \"weird-pdf\", \"text_editor\": \"my-editor\"}");
    add_program("weird-pdf");
    add_program("my-editor");
    install("imv.desktop", "imv");
    SelectorApp app = make_app();
    EXPECT_EQ(app.selected_text(Category::text_editor), "my-editor");
    app.apply_choices();

    EXPECT_EQ(app.status_text,
              "Text Editor: cannot apply text_editor: no .desktop id known for 'my-editor' · "
              "PDF Viewer: cannot apply pdf_viewer: no .desktop id known for 'weird-pdf'. "
              "Video Player, Audio Player, Archive: not installed, left as they were.");
    EXPECT_TRUE(app.status_is_error);
    // The other installed MIME category was still applied.
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(mimeapps.find("image/png=imv.desktop;\n"), std::string::npos);
    EXPECT_EQ(mimeapps.find("application/pdf="), std::string::npos);
    EXPECT_EQ(count_logged("notify-send"), 1u);
}

// The same failure for every MIME category is said once, with the categories' shown labels.
TEST_F(SelectorAppTest, AMimeappsWriteFailureIsOneErrorNamingEveryMimeCategory) {
    // A folder where mimeapps.list belongs cannot be read, so it is not replaced.
    std::filesystem::create_directories(mimeapps_path());
    install_builtin_defaults();
    const std::string error =
        os_error_text(std::error_code(EISDIR, std::system_category()));
    struct Case {
        const char* lang;
        std::string expected;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "Text Editor, Image Viewer, PDF Viewer, Video Player, Audio Player, "
                        "Archive: could not read " + mimeapps_path() + ": " + error},
        {"pt_BR.UTF-8", "Editor de texto, Visualizador de imagens, Visualizador de PDF, "
                        "Reprodutor de vídeo, Reprodutor de áudio, Arquivos compactados: não foi "
                        "possível ler " + mimeapps_path() + ": " + error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        env_.set("LANG", c.lang);
        SelectorApp app = make_app();
        app.apply_choices();
        EXPECT_TRUE(app.status_is_error);
        EXPECT_EQ(app.status_text, c.expected);
        // Saved, but not carried to the desktop: each of them stays marked.
        for (Category category : kMimeCategories) {
            SCOPED_TRACE(category_key(category));
            EXPECT_EQ(app.not_applied[idx(category)], category != Category::browser);
        }
        EXPECT_FALSE(app.not_applied[idx(Category::terminal)]);
    }
}

TEST_F(SelectorAppTest, RebuildDropsUnappliedPicksButKeepsSavedChoices) {
    write_defaults("{\"terminal\": \"foot\"}");
    SelectorApp app = make_app();
    app.pending[idx(Category::terminal)] = "alacritty";
    app.pending[idx(Category::launcher)] = "wofi";
    add_program("wofi");  // installed while the window is open

    app.show_all = true;
    app.rebuild();
    EXPECT_EQ(app.pending[idx(Category::terminal)], "foot");
    EXPECT_EQ(app.pending[idx(Category::launcher)], "rofi");
    EXPECT_EQ(app.saved.terminal, "foot");
    EXPECT_EQ(app.options[idx(Category::launcher)][0], (OptionRow{"wofi", "Wofi (wofi)"}));

    app.show_all = false;
    app.rebuild();
    EXPECT_EQ(app.options[idx(Category::launcher)],
              (std::vector<OptionRow>{{"wofi", "Wofi (wofi)"}, {"rofi", "rofi — Vorlen default"}}));
    EXPECT_EQ(defaults_file(), "{\"terminal\": \"foot\"}");
    EXPECT_TRUE(logged().empty());
}

// The desktop already opens images in Eye of GNOME and PDFs in Evince, and the user changes only
// the browser: those lines, and every category the user did not touch, stay as they are.
TEST_F(SelectorAppTest, ApplyWritesOnlyWhatTheUserChose) {
    install_builtin_defaults();
    install("org.gnome.eog.desktop", "eog");
    install("org.gnome.Evince.desktop", "evince");
    install("chromium.desktop", "chromium");
    install("kitty.desktop", "kitty");
    install("org.gnome.gedit.desktop", "gedit");
    // The distribution's defaults for the other MIME categories.
    std::string system = "[Default Applications]\n";
    for (const auto& [category, desktop_id] :
         std::initializer_list<std::pair<Category, std::string>>{
             {Category::text_editor, "org.gnome.gedit.desktop"},
             {Category::video_player, "mpv.desktop"},
             {Category::audio_player, "audacious.desktop"},
             {Category::archive, "xarchiver.desktop"}}) {
        for (std::string_view mime : mime_types(category)) {
            system += std::string(mime) + "=" + desktop_id + ";\n";
        }
    }
    tmp_.write("system/share/applications/mimeapps.list", system);
    const std::string before =
        "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n"
        "application/pdf=org.gnome.Evince.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);

    SelectorApp app = make_app();
    app.pending[idx(Category::browser)] = "chromium";
    app.apply_choices();

    // The text editor, image and PDF viewers start at the programs in use: nothing kept.
    EXPECT_EQ(app.status_text, "1 category updated ✓");
    EXPECT_FALSE(app.status_is_error);
    std::string expected = before;
    for (std::string_view mime : mime_types(Category::browser)) {
        expected += std::string(mime) + "=chromium.desktop;\n";
    }
    EXPECT_EQ(read_file(mimeapps_path()), expected);
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("home/.config/xdg-terminals.list")));
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "xdg-settings [set] [default-web-browser] [chromium.desktop]",
                            "notify-send [Default Programs] [Browser → chromium]",
                            "hyprctl [reload]"}));
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"browser\": \"chromium\"\n}\n");

    // A second Apply with nothing changed writes and runs nothing, and says what it kept: the
    // browser now has text/html, one of the text editor's types.
    app.apply_choices();
    EXPECT_EQ(app.status_text,
              "File associations synced. Text Editor: kept the desktop's current programs.");
    EXPECT_EQ(read_file(mimeapps_path()), expected);
    EXPECT_EQ(logged().size(), 3u);

    // The user now picks another image viewer: that category is written.
    install("feh.desktop", "feh");
    app.rebuild();
    app.pending[idx(Category::image_viewer)] = "feh";
    env_.set("LANG", "pt_BR.UTF-8");
    app.apply_choices();
    EXPECT_EQ(app.status_text,
              "1 categoria atualizada ✓. Editor de texto: mantidos os programas atuais do "
              "desktop.");
    const std::string after = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(after.find("image/png=feh.desktop;\n"), std::string::npos) << after;
    EXPECT_NE(after.find("application/pdf=org.gnome.Evince.desktop;\n"), std::string::npos);
}

// A choice saved in defaults.json that the desktop does not follow is carried again by Apply,
// even when nothing was picked; a saved choice in effect is left alone.
TEST_F(SelectorAppTest, ASavedChoiceNotInEffectIsWrittenAgain) {
    install_builtin_defaults();
    install("org.gnome.eog.desktop", "eog");
    install("feh.desktop", "feh");
    install("foot.desktop", "foot");
    install("kitty.desktop", "kitty");
    write_defaults("{\"image_viewer\": \"feh\", \"terminal\": \"foot\"}");
    tmp_.write("home/.config/mimeapps.list",
               "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n");
    tmp_.write("home/.config/xdg-terminals.list", "kitty.desktop\n");
    SelectorApp app = make_app();
    app.apply_choices();

    EXPECT_FALSE(app.status_is_error) << app.status_text;
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(mimeapps.find("image/png=feh.desktop;\n"), std::string::npos) << mimeapps;
    EXPECT_EQ(mimeapps.find("eog"), std::string::npos) << mimeapps;
    EXPECT_EQ(read_file(tmp_.file("home/.config/xdg-terminals.list")),
              "foot.desktop\nkitty.desktop\n");

    // Both now in effect: a second Apply runs nothing.
    const std::size_t runs = logged().size();
    app.apply_choices();
    EXPECT_EQ(logged().size(), runs);
    EXPECT_EQ(app.status_text, "File associations synced.");
}

// Folders open in the file manager picked in the window when its entry says it opens them; a
// file manager whose entry does not gets nothing written, and nothing is said about it.
TEST_F(SelectorAppTest, ApplyGivesFoldersToAFileManagerWhoseEntryOpensThem) {
    add_program("thunar");
    tmp_.write("home/.local/share/applications/thunar.desktop",
               "[Desktop Entry]\nType=Application\nName=Thunar File Manager\n"
               "Exec=thunar %F\nMimeType=inode/directory;\n");
    install("pcmanfm.desktop", "pcmanfm");
    SelectorApp app = make_app();
    app.pending[idx(Category::file_manager)] = "pcmanfm";
    app.apply_choices();
    EXPECT_EQ(app.status_text,
              "1 category updated ✓. Text Editor, Image Viewer, PDF Viewer, Video Player, "
              "Audio Player, Archive: not installed, left as they were.");
    EXPECT_FALSE(std::filesystem::exists(mimeapps_path()));

    app.pending[idx(Category::file_manager)] = "thunar";
    app.apply_choices();
    EXPECT_EQ(read_file(mimeapps_path()), "[Default Applications]\ninode/directory=thunar.desktop;\n");
    EXPECT_EQ(count_logged("notify-send [Default Programs] [File Manager → thunar]"), 1u);

    // In effect: a second Apply runs nothing for it.
    const std::size_t runs = logged().size();
    app.apply_choices();
    EXPECT_EQ(logged().size(), runs);
}

// A `set` that starts while Apply is writing waits for it, and is not undone: Apply reads the
// choices and writes the lines under one lock, which `set` takes before it saves its choice.
TEST_F(SelectorAppTest, ASetDuringApplyIsNeitherUndoneNorInterleaved) {
    install_builtin_defaults();
    install("chromium.desktop", "chromium");
    install("feh.desktop", "feh");
    // The browser's notification starts the `set` in the middle of Apply, and takes a second.
    const std::string marker = tmp_.file("set.done");
    add_program("notify-send",
                "#!/bin/sh\ncase \"$2\" in Browser*) ( '" + std::string(VORLEN_BINARY) +
                    "' set image_viewer feh > '" + tmp_.file("set.out") + "' 2>&1; echo $? > '" +
                    marker + "' ) & /bin/sleep 1;; esac\n");
    SelectorApp app = make_app();
    app.pending[idx(Category::browser)] = "chromium";
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(read_file(marker), "0\n") << read_file(tmp_.file("set.out")).value_or("");

    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"browser\": \"chromium\",\n"
                               "  \"image_viewer\": \"feh\"\n}\n");
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(mimeapps.find("image/png=feh.desktop;\n"), std::string::npos) << mimeapps;
    EXPECT_EQ(mimeapps.find("imv.desktop"), std::string::npos) << mimeapps;
    EXPECT_NE(mimeapps.find("x-scheme-handler/https=chromium.desktop;\n"), std::string::npos);
}

// Another writer keeps mimeapps.list locked: Apply waits once, says so once, saves nothing, and
// its picks stay to be applied.
TEST_F(SelectorAppTest, ALockHeldElsewhereStopsApplyWithOneMessage) {
    install_builtin_defaults();
    install("feh.desktop", "feh");
    install("chromium.desktop", "chromium");
    std::filesystem::create_directories(tmp_.file("home/.config"));
    const int held = ::open(tmp_.file("home/.config/.mimeapps.list.lock").c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    SelectorApp app = make_app();
    app.pending[idx(Category::browser)] = "chromium";
    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_choices();
    EXPECT_TRUE(app.status_is_error);
    EXPECT_EQ(app.status_text, "could not lock " + mimeapps_path());
    EXPECT_FALSE(defaults_file().has_value());
    EXPECT_TRUE(logged().empty());

    ::close(held);
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"browser\": \"chromium\",\n"
                               "  \"image_viewer\": \"feh\"\n}\n");
}

// A lock file planted as a link is neither followed nor taken: Apply says what stands there.
TEST_F(SelectorAppTest, ALockFileThatIsALinkStopsApplyAndIsNamed) {
    install("feh.desktop", "feh");
    tmp_.write("elsewhere", "");
    std::filesystem::create_directories(tmp_.file("home/.config"));
    const std::string lock = tmp_.file("home/.config/.mimeapps.list.lock");
    std::filesystem::create_symlink(tmp_.file("elsewhere"), lock);
    SelectorApp app = make_app();
    app.pending[idx(Category::image_viewer)] = "feh";
    app.apply_choices();
    EXPECT_TRUE(app.status_is_error);
    EXPECT_EQ(app.status_text, lock + " is not a regular file");
    EXPECT_FALSE(defaults_file().has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(lock));
}

TEST_F(SelectorAppTest, PortugueseLabelsAndMessages) {
    env_.set("LANG", "pt_BR.UTF-8");
    add_program("kitty");
    SelectorApp app = make_app();

    EXPECT_EQ(app.options[idx(Category::browser)],
              (std::vector<OptionRow>{{"", "xdg (padrão do sistema)"}}));
    EXPECT_EQ(app.selected_text(Category::browser), "xdg (padrão do sistema)");
    EXPECT_EQ(app.options[idx(Category::terminal)],
              (std::vector<OptionRow>{{"kitty", "Kitty (kitty) — padrão"}}));
    EXPECT_EQ(app.options[idx(Category::launcher)],
              (std::vector<OptionRow>{{"rofi", "rofi — padrão Vorlen"}}));

    app.show_all = true;
    app.rebuild();
    const auto& launcher = app.options[idx(Category::launcher)];
    ASSERT_EQ(launcher.size(), 9u);
    EXPECT_EQ(launcher[0], (OptionRow{"rofi", "rofi — padrão Vorlen (não instalado)"}));
    EXPECT_EQ(launcher[1], (OptionRow{"rofi", "Rofi (rofi) — não instalado — padrão Vorlen"}));
    EXPECT_EQ(launcher[2], (OptionRow{"wofi", "Wofi (wofi) — não instalado"}));

    install_builtin_defaults();
    app.rebuild();
    app.apply_choices();
    EXPECT_EQ(app.status_text, "6 categorias atualizadas ✓");
    app.apply_choices();
    EXPECT_EQ(app.status_text, "Associações de arquivo sincronizadas.");
    app.pending[idx(Category::terminal)] = "foot";
    app.pending[idx(Category::launcher)] = "wofi";
    app.apply_choices();
    EXPECT_EQ(app.status_text, "2 categorias atualizadas ✓");
    app.pending[idx(Category::launcher)] = "fuzzel";
    app.apply_choices();
    EXPECT_EQ(app.status_text, "1 categoria atualizada ✓");
    EXPECT_FALSE(app.status_is_error);
}

// ---- programs beyond the catalogue -------------------------------------------------------------

// Debian's Atril, Haruna and XTerm and a flatpak Brave in the system's folder: the model offers
// them named in the user's language, and Apply writes them as it writes catalogue programs.
TEST_F(SelectorAppTest, OffersProgramsBeyondTheCatalogueInTheLanguageAndAppliesThem) {
    env_.set("LANG", "pt_BR.UTF-8");
    add_program("atril");
    for (const testing::ShippedEntry* entry :
         {&testing::shipped::atril, &testing::shipped::haruna, &testing::shipped::xterm,
          &testing::shipped::brave_flatpak}) {
        tmp_.write("system/share/applications/" + std::string(entry->file), entry->text);
    }
    SelectorApp app = make_app();
    EXPECT_EQ(app.options[idx(Category::pdf_viewer)],
              (std::vector<OptionRow>{{"atril", "Visualizador de Documentos Atril (atril)"},
                                      {"brave", "Brave Web Browser (brave)"},
                                      {"zathura", "zathura \u2014 padr\u00E3o Vorlen"}}));
    EXPECT_EQ(app.options[idx(Category::video_player)],
              (std::vector<OptionRow>{{"haruna", "Leitor Multim\u00E9dia Haruna (haruna)"},
                                      {"mpv", "mpv \u2014 padr\u00E3o Vorlen"}}));
    EXPECT_EQ(app.options[idx(Category::terminal)],
              (std::vector<OptionRow>{{"xterm", "XTerm (xterm)"},
                                      {"kitty", "kitty \u2014 padr\u00E3o Vorlen"}}));

    app.pending[idx(Category::pdf_viewer)] = "atril";
    app.pending[idx(Category::browser)] = "brave";
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    const std::string written = read_file(mimeapps_path()).value_or("");
    EXPECT_NE(written.find("\napplication/pdf=atril.desktop;\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nx-scheme-handler/https=com.brave.Browser.desktop;\n"),
              std::string::npos)
        << written;
}

// ---- what the desktop opens now ------------------------------------------------------------

// Programs with their own names, as their packages install them.
class StartingPickTest : public SelectorAppTest {
  protected:
    void SetUp() override {
        SelectorAppTest::SetUp();
        env_.unset("XDG_CURRENT_DESKTOP");
        env_.set("XDG_CONFIG_DIRS", tmp_.file("system/etc/xdg"));
        struct Named {
            const char* desktop_id;
            const char* program;
            const char* name;
        };
        const Named named[] = {
            {"org.gnome.eog.desktop", "eog", "Eye of GNOME"},
            {"imv.desktop", "imv", "imv"},
            {"feh.desktop", "feh", "feh"},
            {"org.gnome.Evince.desktop", "evince", "Evince"},
            {"org.pwmt.zathura.desktop", "zathura", "Zathura"},
            {"chromium.desktop", "chromium", "Chromium"},
        };
        for (const auto& [desktop_id, program, name] : named) {
            add_program(program);
            tmp_.write(std::string("home/.local/share/applications/") + desktop_id,
                       std::string("[Desktop Entry]\nType=Application\nName=") + name +
                           "\nExec=" + std::string(program) + " %U\n");
        }
    }

    void write_user_mimeapps(const std::string& lines) {
        tmp_.write("home/.config/mimeapps.list", "[Default Applications]\n" + lines);
    }
};

TEST_F(StartingPickTest, WithNothingSavedAPickerStartsAtTheProgramTheDesktopOpens) {
    write_user_mimeapps(
        "image/png=org.gnome.eog.desktop;\napplication/pdf=org.gnome.Evince.desktop;\n");
    SelectorApp app = make_app();

    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "eog");
    EXPECT_EQ(app.applied[idx(Category::image_viewer)], "eog");
    EXPECT_EQ(app.selected_text(Category::image_viewer), "Eye of GNOME (eog) — in use");
    EXPECT_EQ(app.options[idx(Category::image_viewer)],
              (std::vector<OptionRow>{{"eog", "Eye of GNOME (eog) — in use"},
                                      {"feh", "feh (feh)"},
                                      {"imv", "imv (imv) — default"}}));
    EXPECT_EQ(app.pending[idx(Category::pdf_viewer)], "evince");
    EXPECT_EQ(app.selected_text(Category::pdf_viewer), "Evince (evince) — in use");
    // The muted line is only for a choice the desktop does not follow.
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)], "");
    EXPECT_EQ(app.opens_instead[idx(Category::pdf_viewer)], "");
    // Nothing opens video: the built-in default, and no line.
    EXPECT_EQ(app.pending[idx(Category::video_player)], "mpv");
    EXPECT_EQ(app.opens_instead[idx(Category::video_player)], "");
    EXPECT_EQ(app.in_use[idx(Category::video_player)], InUse{});
    // The categories without associations keep their built-in default.
    EXPECT_EQ(app.pending[idx(Category::terminal)], "kitty");

    // Rescan finds the same; Portuguese marks.
    env_.set("LANG", "pt_BR.UTF-8");
    app.rebuild();
    EXPECT_EQ(app.selected_text(Category::image_viewer), "Eye of GNOME (eog) — em uso");
}

// Folders are the file manager's type: the program that opens them is where its picker starts,
// and Apply leaves that line alone.
TEST_F(StartingPickTest, TheFileManagerStartsAtTheProgramThatOpensFolders) {
    add_program("nautilus");
    add_program("thunar");
    tmp_.write("home/.local/share/applications/org.gnome.Nautilus.desktop",
               "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus --new-window %U\n"
               "MimeType=inode/directory;application/x-gnome-saved-search;\n");
    const std::string before = "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);
    SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::file_manager)], "nautilus");
    EXPECT_EQ(app.selected_text(Category::file_manager), "Files (nautilus) — in use");
    EXPECT_EQ(app.applied[idx(Category::file_manager)], "nautilus");

    app.pending[idx(Category::browser)] = "chromium";
    app.apply_choices();
    const std::string after = read_file(mimeapps_path()).value_or("");
    EXPECT_TRUE(after.starts_with(before)) << after;
    EXPECT_EQ(after.find("inode/directory", before.size()), std::string::npos) << after;
}

// A program beyond the catalogue that the desktop opens is the picker's start too, and Apply
// leaves its lines as they are.
TEST_F(StartingPickTest, AnInstalledProgramBeyondTheCatalogueInUseIsWhereThePickerStarts) {
    add_program("gthumb");
    tmp_.write("system/share/applications/" + std::string(testing::shipped::gthumb.file),
               testing::shipped::gthumb.text);
    const std::string before = "[Default Applications]\nimage/png=org.gnome.gThumb.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);
    SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "gthumb");
    EXPECT_EQ(app.selected_text(Category::image_viewer), "gThumb (gthumb) — in use");
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)], "");
    app.pending[idx(Category::pdf_viewer)] = "evince";
    app.apply_choices();
    const std::string after = read_file(mimeapps_path()).value_or("");
    EXPECT_TRUE(after.starts_with(before)) << after;
    EXPECT_EQ(after.find("gThumb", before.size()), std::string::npos) << after;
    EXPECT_NE(after.find("application/pdf=org.gnome.Evince.desktop;\n"), std::string::npos);
}

TEST_F(StartingPickTest, TheBuiltInDefaultInUseCarriesBothMarks) {
    write_user_mimeapps("image/png=imv.desktop;\n");
    const SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "imv");
    EXPECT_EQ(app.selected_text(Category::image_viewer), "imv (imv) — default — in use");
}

// An empty saved value is no choice: the picker starts at the program in use, and Apply, with
// nothing picked, writes nothing for it even though other image types open nothing.
TEST_F(StartingPickTest, AnEmptySavedValueIsNoChoiceAndApplyLeavesTheProgramInUse) {
    write_defaults("{\"image_viewer\": \"\"}");
    const std::string before = "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);
    SelectorApp app = make_app();
    ASSERT_TRUE(app.saved.choice(Category::image_viewer).has_value());
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "eog");
    app.apply_choices();
    EXPECT_FALSE(app.status_is_error) << app.status_text;
    const std::string after = read_file(mimeapps_path()).value_or("");
    EXPECT_TRUE(after.starts_with(before)) << after;
    EXPECT_EQ(after.find("image/jpeg="), std::string::npos) << after;
}

TEST_F(StartingPickTest, ASavedChoiceWinsAndTheLineNamesWhatOpensInstead) {
    write_defaults("{\"image_viewer\": \"feh\"}");
    write_user_mimeapps("image/png=org.gnome.eog.desktop;\n");
    SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "feh");
    EXPECT_EQ(app.selected_text(Category::image_viewer), "feh (feh)");
    EXPECT_EQ(app.options[idx(Category::image_viewer)][0],
              (OptionRow{"eog", "Eye of GNOME (eog) — in use"}));
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)],
              "opens Eye of GNOME instead (mimeapps.list)");
    env_.set("LANG", "pt_BR.UTF-8");
    app.rebuild();
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)],
              "abre Eye of GNOME em vez disso (mimeapps.list)");
}

TEST_F(StartingPickTest, AnotherFileThatWinsIsNamedInBothLanguages) {
    env_.set("XDG_CURRENT_DESKTOP", "Hyprland");
    write_defaults("{\"pdf_viewer\": \"zathura\"}");
    write_user_mimeapps("application/pdf=org.pwmt.zathura.desktop;\n");
    tmp_.write("home/.config/hyprland-mimeapps.list",
               "[Default Applications]\napplication/pdf=org.gnome.Evince.desktop;\n");
    for (const auto& [lang, line] :
         {std::pair{"en_US.UTF-8", "opens Evince instead (hyprland-mimeapps.list)"},
          std::pair{"pt_BR.UTF-8", "abre Evince em vez disso (hyprland-mimeapps.list)"}}) {
        SCOPED_TRACE(lang);
        env_.set("LANG", lang);
        const SelectorApp app = make_app();
        EXPECT_EQ(app.pending[idx(Category::pdf_viewer)], "zathura");
        EXPECT_EQ(app.opens_instead[idx(Category::pdf_viewer)], line);
        EXPECT_EQ(app.in_use[idx(Category::pdf_viewer)].path,
                  tmp_.file("home/.config/hyprland-mimeapps.list"));
    }
}

TEST_F(StartingPickTest, AnAliasKeyCountsAsTheTypeItself) {
    tmp_.write("system/share/mime/aliases", "application/x-pdf application/pdf\n");
    // Nothing saved: the alias line makes Evince the program in use.
    write_user_mimeapps("application/x-pdf=org.gnome.Evince.desktop;\n");
    SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::pdf_viewer)], "evince");
    EXPECT_EQ(app.opens_instead[idx(Category::pdf_viewer)], "");

    // Saved Zathura, but the alias line opens Evince.
    write_defaults("{\"pdf_viewer\": \"zathura\"}");
    app = make_app();
    EXPECT_EQ(app.pending[idx(Category::pdf_viewer)], "zathura");
    EXPECT_EQ(app.opens_instead[idx(Category::pdf_viewer)], "opens Evince instead (mimeapps.list)");
}

TEST_F(StartingPickTest, ASavedIdThatNamesNothingShowsWhatOpens) {
    write_defaults("{\"image_viewer\": \"no-such-viewer\", \"video_player\": \"nothing\"}");
    write_user_mimeapps("image/png=org.gnome.eog.desktop;\n");
    const SelectorApp app = make_app();
    EXPECT_EQ(app.selected_text(Category::image_viewer), "no-such-viewer");
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)],
              "opens Eye of GNOME instead (mimeapps.list)");
    // Nothing opens video: no line.
    EXPECT_EQ(app.opens_instead[idx(Category::video_player)], "");
}

TEST_F(StartingPickTest, AProgramTheDesktopOpensButNoOptionRunsLeavesTheBuiltInDefault) {
    // An entry that is no option of the category: it declares no image type.
    add_program("someviewer");
    tmp_.write("home/.local/share/applications/someviewer.desktop",
               "[Desktop Entry]\nType=Application\nName=Some Viewer\nExec=someviewer %U\n");
    write_user_mimeapps("image/png=someviewer.desktop;\n");
    const SelectorApp app = make_app();
    const auto& options = app.options[idx(Category::image_viewer)];
    EXPECT_FALSE(std::any_of(options.begin(), options.end(),
                             [](const OptionRow& row) { return row.id == "someviewer"; }));
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "imv");
    // The picker shows the built-in default, which is not what opens: the line says so.
    EXPECT_EQ(app.opens_instead[idx(Category::image_viewer)],
              "opens Some Viewer instead (mimeapps.list)");
}

TEST_F(StartingPickTest, TheBrowsersSystemDefaultRowNamesTheProgramBehindIt) {
    write_user_mimeapps("x-scheme-handler/https=chromium.desktop;\n");
    SelectorApp app = make_app();
    EXPECT_EQ(app.pending[idx(Category::browser)], "");
    EXPECT_EQ(app.options[idx(Category::browser)],
              (std::vector<OptionRow>{{"", "xdg (system default: Chromium)"},
                                      {"chromium", "Chromium (chromium) — in use"}}));
    EXPECT_EQ(app.selected_text(Category::browser), "xdg (system default: Chromium)");
    EXPECT_EQ(app.opens_instead[idx(Category::browser)], "");
    env_.set("LANG", "pt_BR.UTF-8");
    app.rebuild();
    EXPECT_EQ(app.selected_text(Category::browser), "xdg (padrão do sistema: Chromium)");
    EXPECT_EQ(app.options[idx(Category::browser)][1],
              (OptionRow{"chromium", "Chromium (chromium) — em uso"}));
}

// The pickers that start at the programs in use are no picks: Apply after changing only the
// browser writes only the browser's lines, and the image and PDF lines stay byte for byte.
TEST_F(StartingPickTest, ApplyLeavesTheCategoriesThatStartAtTheProgramInUse) {
    const std::string before =
        "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n"
        "application/pdf=org.gnome.Evince.desktop;\n";
    tmp_.write("home/.config/mimeapps.list", before);
    SelectorApp app = make_app();
    app.pending[idx(Category::browser)] = "chromium";
    app.apply_choices();

    // The image and PDF viewers are not named: nothing was to be done for them.
    EXPECT_EQ(app.status_text,
              "1 category updated ✓. Text Editor, Video Player, Audio Player, Archive: not "
              "installed, left as they were.");
    std::string expected = before;
    for (std::string_view mime : mime_types(Category::browser)) {
        expected += std::string(mime) + "=chromium.desktop;\n";
    }
    EXPECT_EQ(read_file(mimeapps_path()), expected);
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"browser\": \"chromium\"\n}\n");
    // The pickers still show the programs in use, unchanged; the browser's row is in use now.
    EXPECT_EQ(app.pending[idx(Category::image_viewer)], "eog");
    EXPECT_EQ(app.applied[idx(Category::image_viewer)], "eog");
    EXPECT_EQ(app.selected_text(Category::browser), "Chromium (chromium) — in use");

    // Picking the built-in default on purpose is a change, and is written.
    app.pending[idx(Category::image_viewer)] = "imv";
    app.apply_choices();
    EXPECT_NE(read_file(mimeapps_path()).value_or("").find("image/png=imv.desktop;\n"),
              std::string::npos);
    EXPECT_EQ(app.selected_text(Category::image_viewer), "imv (imv) — default — in use");
    EXPECT_EQ(defaults_file(), "{\n  \"version\": 1,\n  \"browser\": \"chromium\"\n}\n");
}

// Each option carries the Icon of its program's entry; rows without an entry have none.
TEST_F(SelectorAppTest, OptionsCarryTheIconOfTheirEntry) {
    add_program("foot");
    add_program("alacritty");
    add_program("firefox");
    tmp_.write("system/share/applications/foot.desktop",
               "[Desktop Entry]\nType=Application\nName=Foot\nExec=foot\nIcon=foot\n");
    tmp_.write("system/share/applications/alacritty.desktop",
               "[Desktop Entry]\nType=Application\nName=Alacritty\nExec=alacritty\n"
               "Icon=/opt/alacritty/alacritty.png\n");
    tmp_.write("system/share/applications/firefox.desktop",
               "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\n"
               "Icon=firefox-esr\n");
    SelectorApp app = make_app();
    // Each row's id and icon.
    const auto icons = [&](Category category) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const OptionRow& row : app.options[idx(category)])
            pairs.emplace_back(row.id, row.icon);
        return pairs;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(
        icons(Category::terminal),
        (Pairs{{"alacritty", "/opt/alacritty/alacritty.png"}, {"foot", "foot"}, {"kitty", ""}}));
    EXPECT_EQ(icons(Category::browser), (Pairs{{"", ""}, {"firefox", "firefox-esr"}}));
    // The face shows the icon of the row it shows: none for the built-in default that is not
    // installed, the program's once it is picked.
    EXPECT_EQ(app.selected_icon(Category::terminal), "");
    app.pending[idx(Category::terminal)] = "foot";
    EXPECT_EQ(app.selected_icon(Category::terminal), "foot");
    EXPECT_EQ(app.selected_icon(Category::browser), "");
    // The catalogue's programs that are not installed have no entry, so no icon.
    app.show_all = true;
    app.rebuild();
    for (const OptionRow& row : app.options[idx(Category::terminal)]) {
        SCOPED_TRACE(row.label);
        if (row.id != "foot" && row.id != "alacritty") {
            EXPECT_EQ(row.icon, "");
        }
    }
}

}  // namespace
}  // namespace vorlen
