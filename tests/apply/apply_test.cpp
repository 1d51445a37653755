#include "apply/apply.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "detect/debian_entries.h"
#include "standins.h"

namespace vorlen {
namespace {

using testing::entry_of;
using testing::read_file;
using testing::StandInRun;
using testing::StandIns;
namespace shipped = testing::shipped;

constexpr const char* k_null_streams = "/dev/null /dev/null /dev/null";

DesktopEntry entry(std::string desktop_id, std::optional<std::string> program) {
    return DesktopEntry{desktop_id, desktop_id, std::move(program)};
}

TEST(ResolveDesktopId, TakesTheCategorysCatalogueEntryFirstWhenItsFileIsInstalled) {
    // A desktop entry that also starts the program does not override an installed catalogue id.
    const std::vector<DesktopEntry> entries = {
        entry("org.mozilla.firefox.desktop", "firefox"),
        entry("firefox.desktop", "/usr/lib/firefox/firefox"),
        entry("my-alacritty.desktop", "/usr/bin/alacritty"),
        entry("org.alacritty.Alacritty.desktop", "alacritty"),
    };
    const struct {
        Category category;
        const char* app;
        const char* expected;
    } cases[] = {
        {Category::browser, "firefox", "firefox.desktop"},
        {Category::browser, "  Firefox ", "firefox.desktop"},
        {Category::terminal, "alacritty", "org.alacritty.Alacritty.desktop"},
        {Category::terminal, "ORG.ALACRITTY.ALACRITTY", "org.alacritty.Alacritty.desktop"},
        // Nothing runs these: the catalogue's id stands.
        {Category::browser, "vivaldi", "vivaldi-stable.desktop"},
        {Category::text_editor, "GNOME Text Editor", "org.gnome.TextEditor.desktop"},
        {Category::audio_player, "vlc", "org.videolan.VLC.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(resolve_desktop_id(c.category, c.app, entries), c.expected);
    }
}

// The packages that ship another file name than the catalogue's: an association with a file
// that does not exist opens nothing, so the installed entry that runs the program is written.
TEST(ResolveDesktopId, TakesTheInstalledEntryThatRunsTheProgramWhenTheCataloguesFileIsMissing) {
    const std::vector<DesktopEntry> entries = {
        entry("org.xfce.mousepad.desktop", "mousepad"),
        entry("org.xfce.ristretto.desktop", "/usr/bin/ristretto"),
        entry("firefox_firefox.desktop", "/snap/bin/firefox"),
        entry("org.videolan.VLC.desktop", "/app/bin/vlc"),
        // Debian's kitty ships two entries; the one named after the program is preferred,
        // wherever it stands in scan order.
        entry("kitty-open.desktop", "kitty"),
        entry("kitty.desktop", "kitty"),
        // Several entries, none named after the program: the first in scan order.
        entry("mpv-x11.desktop", "mpv"),
        entry("mpv-wayland.desktop", "mpv"),
    };
    const struct {
        Category category;
        const char* app;
        const char* expected;
    } cases[] = {
        {Category::text_editor, "mousepad", "org.xfce.mousepad.desktop"},
        {Category::image_viewer, "Ristretto", "org.xfce.ristretto.desktop"},
        {Category::browser, "firefox", "firefox_firefox.desktop"},
        {Category::video_player, "vlc", "org.videolan.VLC.desktop"},
        {Category::terminal, "kitty", "kitty.desktop"},
        {Category::video_player, "mpv", "mpv-x11.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(resolve_desktop_id(c.category, c.app, entries), c.expected);
    }
}

TEST(ResolveDesktopId, AProgramThatOnlyResemblesACatalogueEntryIsItself) {
    // The flatpak Brave runs "brave", which is the catalogue's Brave (brave-browser) by name
    // only: a saved "brave" is the flatpak's entry, not brave-browser.desktop.
    const std::vector<DesktopEntry> entries = {
        entry("com.brave.Browser.desktop",
              *exec_program("/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=brave "
                            "--file-forwarding com.brave.Browser @@u %U @@")),
    };
    EXPECT_EQ(resolve_desktop_id(Category::browser, "brave", entries), "com.brave.Browser.desktop");
    // A text that no entry runs as it stands is still the catalogue's.
    EXPECT_EQ(resolve_desktop_id(Category::browser, "Brave", entries), "brave-browser.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::browser, "brave-browser", entries),
              "brave-browser.desktop");
}

TEST(ResolveDesktopId, UsesAScannedEntryForAnExactCatalogueId) {
    const std::vector<DesktopEntry> entries = {
        entry("other.desktop", "/usr/bin/other"),
        entry("yazi.desktop", "/usr/bin/yazi"),
        entry("kitty-here.desktop", "kitty"),
        entry("legacy-editor.desktop", "gnome-text-editor"),
    };
    // A terminal program gets the id of the desktop entry that runs it.
    EXPECT_EQ(resolve_desktop_id(Category::file_manager, "yazi", entries), "yazi.desktop");
    // Any category: an exact catalogue id of another category counts, and the scanned entry wins
    // over that catalogue's own desktop id.
    EXPECT_EQ(resolve_desktop_id(Category::image_viewer, "yazi", entries), "yazi.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::browser, "kitty", entries), "kitty-here.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "gnome-text-editor", entries),
              "legacy-editor.desktop");
}

TEST(ResolveDesktopId, FallsBackToTheFirstCatalogueDesktopIdOfThatId) {
    EXPECT_EQ(resolve_desktop_id(Category::browser, "kitty", {}), "org.kitt.humans.kitty.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::image_viewer, "mpv", {}), "mpv.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::pdf_viewer, "vlc", {}), "org.videolan.VLC.desktop");
}

TEST(ResolveDesktopId, FindsNoneWhenNoEntryRunsTheProgramAndTheCatalogueHasNoId) {
    const std::vector<DesktopEntry> entries = {
        entry("myeditor.desktop", "/opt/bin/myeditor"),
        entry("kitty.desktop", "kitty"),
        entry("yazi.desktop", "yazi"),
    };
    const struct {
        Category category;
        const char* app;
    } cases[] = {
        {Category::text_editor, "othereditor"},  // unknown, and no entry runs it
        {Category::browser, "Kitty"},            // programs compare byte for byte
        {Category::browser, " kitty"},           //
        {Category::terminal_editor, "nvim"},     // no desktop id anywhere
        {Category::text_editor, "gnome-text-editor"},
        {Category::browser, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(resolve_desktop_id(c.category, c.app, entries), std::nullopt);
    }
}

// A program that the category's catalogue does not list, as `set` saves the program of a desktop
// id the user typed (firefox-esr.desktop), is found again through the entry that runs it; a text
// that names a catalogue entry by its display name stands for that entry's program.
TEST(ResolveDesktopId, AProgramOutsideTheCatalogueTakesTheEntryThatRunsIt) {
    const std::vector<DesktopEntry> entries = {
        entry("firefox-esr.desktop", "/usr/lib/firefox-esr/firefox-esr"),
        entry("myeditor.desktop", "/opt/bin/myeditor"),
        entry("yazi.desktop", "yazi"),
    };
    EXPECT_EQ(resolve_desktop_id(Category::browser, "firefox-esr", entries), "firefox-esr.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "myeditor", entries), "myeditor.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::file_manager, "Yazi", entries), "yazi.desktop");
}

// The catalogue gives gedit gnome-text-editor's desktop id: that file is written for gedit only
// when it runs gedit, never because it exists.
TEST(ResolveDesktopId, KeepsTheCataloguesIdOnlyWhenThatEntryRunsTheProgram) {
    const std::vector<DesktopEntry> both = {entry_of(shipped::gnome_text_editor),
                                            entry_of(shipped::gedit)};
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "gedit", both), "org.gnome.gedit.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "GNOME Text Editor", both),
              "org.gnome.gedit.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "gnome-text-editor", both),
              "org.gnome.TextEditor.desktop");
    const std::vector<DesktopEntry> other_only = {entry_of(shipped::gnome_text_editor)};
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "gedit", other_only), std::nullopt);
    // Debian's mousepad, its settings entry listed first.
    const std::vector<DesktopEntry> mousepad = {entry_of(shipped::mousepad_settings),
                                                entry_of(shipped::mousepad)};
    EXPECT_EQ(resolve_desktop_id(Category::text_editor, "mousepad", mousepad),
              "org.xfce.mousepad.desktop");
}

// Two entries run VLC: the one the user's own mimeapps.list names (`set` wrote the desktop id the
// user typed) is the one expected, for as long as the file names it.
TEST(ResolveDesktopId, PrefersTheEntryTheUsersOwnAssociationsName) {
    const std::vector<DesktopEntry> entries = {entry_of(shipped::vlc),
                                               entry_of(shipped::vlc_flatpak)};
    EXPECT_EQ(resolve_desktop_id(Category::video_player, "vlc", entries),
              "org.videolan.VLC.desktop");
    TypeDefaults user;
    for (std::string_view type : mime_types(Category::video_player)) {
        user[std::string(type)] = {"vlc.desktop"};
    }
    EXPECT_EQ(resolve_desktop_id(Category::video_player, "vlc", entries, &user), "vlc.desktop");
    EXPECT_EQ(resolve_desktop_id(Category::audio_player, "vlc", entries, &user),
              "org.videolan.VLC.desktop");
}

class ApplyDefault : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* program : {"xdg-settings", "hyprctl", "notify-send"}) {
            standins_.add(program);
        }
    }

    std::string list_path() const { return standins_.config() + "/mimeapps.list"; }

    static StandInRun run(std::string program, std::vector<std::string> args) {
        return StandInRun{std::move(program), std::move(args), {}, k_null_streams};
    }

    StandIns standins_;
};

TEST_F(ApplyDefault, FailsWithoutADesktopIdBeforeAnythingHappens) {
    const struct {
        Category category;
        const char* app;
        const char* message;
    } cases[] = {
        {Category::text_editor, "myeditor",
         "cannot apply text_editor: no .desktop id known for 'myeditor'"},
        {Category::browser, " Netscape ",
         "cannot apply browser: no .desktop id known for ' Netscape '"},
        {Category::archive, "nvim", "cannot apply archive: no .desktop id known for 'nvim'"},
    };
    const std::vector<DesktopEntry> entries = {entry("othereditor.desktop", "othereditor")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        ApplyResult result = apply_default(c.category, c.app, entries);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), c.message);
    }
    EXPECT_TRUE(standins_.runs().empty());
    EXPECT_FALSE(read_file(list_path()));
}

TEST_F(ApplyDefault, CategoriesWithoutMimeTypesOnlyReloadAndNotify) {
    const struct {
        Category category;
        const char* app;
        const char* body;
    } cases[] = {
        {Category::terminal, "kitty", "Terminal \u2192 kitty"},
        {Category::file_manager, "yazi", "File Manager \u2192 yazi"},
        {Category::terminal_editor, "nvim", "Terminal Editor \u2192 nvim"},
        {Category::launcher, "rofi", "Launcher \u2192 rofi"},
    };
    const std::vector<DesktopEntry> entries = {entry("yazi.desktop", "yazi")};
    std::vector<StandInRun> expected_runs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        ApplyResult result = apply_default(c.category, c.app, entries);
        ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
        const ApplyReport& report = std::get<ApplyReport>(result);
        EXPECT_EQ(report.desktop_id, std::nullopt);
        EXPECT_EQ(report.mimeapps_path, std::nullopt);
        EXPECT_EQ(report.mimeapps_error_path, std::nullopt);
        EXPECT_FALSE(report.browser_set);
        EXPECT_TRUE(report.compositor_reloaded);
        EXPECT_TRUE(report.notified);
        expected_runs.push_back(run("hyprctl", {"reload"}));
        expected_runs.push_back(run("notify-send", {"Default Programs", c.body}));
    }
    EXPECT_EQ(standins_.runs(), expected_runs);
    EXPECT_FALSE(read_file(list_path()));
}

TEST_F(ApplyDefault, BrowserSetsTheBrowserThenWritesThenReloadsThenNotifies) {
    standins_.watch(list_path());
    ApplyResult result = apply_default(Category::browser, "firefox", {});
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
    const ApplyReport& report = std::get<ApplyReport>(result);
    EXPECT_EQ(report.desktop_id, "firefox.desktop");
    EXPECT_EQ(report.mimeapps_path, list_path());
    EXPECT_EQ(report.mimeapps_error_path, std::nullopt);
    EXPECT_TRUE(report.browser_set);
    EXPECT_TRUE(report.compositor_reloaded);
    EXPECT_TRUE(report.notified);

    auto watched = [](StandInRun r, const char* state) {
        r.watched = {state};
        return r;
    };
    EXPECT_EQ(
        standins_.runs(),
        (std::vector<StandInRun>{
            watched(run("xdg-settings", {"set", "default-web-browser", "firefox.desktop"}),
                    "absent"),
            watched(run("hyprctl", {"reload"}), "present"),
            watched(run("notify-send", {"Default Programs", "Browser \u2192 firefox"}), "present"),
        }));
    EXPECT_EQ(read_file(list_path()),
              "[Default Applications]\n"
              "x-scheme-handler/http=firefox.desktop;\n"
              "x-scheme-handler/https=firefox.desktop;\n"
              "text/html=firefox.desktop;\n");
}

TEST_F(ApplyDefault, SecondApplyWritesNothingButStillReloadsAndNotifies) {
    ASSERT_TRUE(
        std::holds_alternative<ApplyReport>(apply_default(Category::pdf_viewer, "zathura", {})));
    ApplyResult again = apply_default(Category::pdf_viewer, "Zathura", {});
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(again));
    const ApplyReport& report = std::get<ApplyReport>(again);
    EXPECT_EQ(report.desktop_id, "org.pwmt.zathura.desktop");
    EXPECT_EQ(report.mimeapps_path, std::nullopt);
    EXPECT_EQ(report.mimeapps_error_path, std::nullopt);
    EXPECT_FALSE(report.browser_set);
    EXPECT_TRUE(report.compositor_reloaded);
    EXPECT_TRUE(report.notified);
    // The notification carries the app text as it was passed in.
    const std::vector<StandInRun> runs = standins_.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3], run("notify-send", {"Default Programs", "PDF Viewer \u2192 Zathura"}));
}

TEST_F(ApplyDefault, FailuresOfTheCommandsAndOfTheWriteDoNotStopTheLaterSteps) {
    standins_.set_status("xdg-settings", "1");
    ASSERT_EQ(mkdir(standins_.config().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(list_path().c_str(), 0755), 0);

    ApplyResult result = apply_default(Category::browser, "chromium", {});
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
    const ApplyReport& report = std::get<ApplyReport>(result);
    EXPECT_EQ(report.desktop_id, "chromium.desktop");
    EXPECT_FALSE(report.browser_set);
    EXPECT_EQ(report.mimeapps_path, std::nullopt);
    EXPECT_EQ(report.mimeapps_error_path, list_path());
    EXPECT_TRUE(report.mimeapps_error);
    EXPECT_TRUE(report.compositor_reloaded);
    EXPECT_TRUE(report.notified);
    EXPECT_EQ(standins_.runs().size(), 3u);
}

TEST_F(ApplyDefault, MissingCommandsGiveFalseFlagsAndTheFileIsStillWritten) {
    standins_.env().set("PATH", standins_.dir().file("empty-bin"));
    ApplyResult result = apply_default(Category::image_viewer, "imv", {});
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
    const ApplyReport& report = std::get<ApplyReport>(result);
    EXPECT_EQ(report.mimeapps_path, list_path());
    EXPECT_FALSE(report.compositor_reloaded);
    EXPECT_FALSE(report.notified);
    EXPECT_TRUE(standins_.runs().empty());
    const std::optional<std::string> text = read_file(list_path());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("[Default Applications]\nimage/avif=imv.desktop;\n"));
    EXPECT_TRUE(text->ends_with("\nimage/x-xpixmap=imv.desktop;\n"));
}

}  // namespace
}  // namespace vorlen
