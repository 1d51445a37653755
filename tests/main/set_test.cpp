// set: usage, resolving the typed program, the not-installed report, clearing with "default",
// save and apply failures, and the progress lines of a successful apply.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "detect/debian_entries.h"
#include "main/cli_fixture.h"
#include "paths/file_io.h"

namespace vorlen::testing {
namespace {

// English comes first, so after a loop over this array the language is still Portuguese. Checks
// that follow such a loop depend on that unless they call use_lang again.
constexpr TestLang kBothLangs[] = {TestLang::english, TestLang::portuguese};

// What the program writes when no choice is left to save: the version alone, with no category
// keys.
const std::string kNewStateFile = "{\n  \"version\": 1\n}\n";

// Replaces the outside commands that `set` runs with programs that log their arguments, so the
// tests can check which were called, in what order and with what.
class SetCommand : public CliFixture {
  protected:
    // All three succeed by default. A test changes one by adding it again with an exit status, or
    // takes it away by removing the file from temp_'s bin folder.
    SetCommand() {
        add_logging_program("xdg-settings");
        add_logging_program("hyprctl");
        add_logging_program("notify-send");
    }
    std::string mimeapps_path() const { return home() + "/.config/mimeapps.list"; }
    std::string saved() const { return read_file(defaults_path()).value_or("<missing>"); }
};

// The number of words is checked before the category: "set nope" gets the usage line and not the
// message about an unknown category. In all three cases nothing is saved and no outside command
// runs.
TEST_F(SetCommand, TooFewWordsPrintsTheUsage) {
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"set"}, std::vector<std::string>{"set", "terminal"},
              std::vector<std::string>{"set", "nope"}}) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " " + std::to_string(args.size()));
            const CliOutput result = run(args);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, lang == TestLang::portuguese
                                      ? "Uso: vorlen-default-apps set <categoria> <app>\n"
                                      : "Usage: vorlen-default-apps set <category> <app>\n");
        }
    }
    EXPECT_EQ(saved(), "<missing>");
    EXPECT_EQ(command_log(), "");
}

// Category keys must match in case, unlike program names: "Browser" is refused with status 2
// although firefox is installed. The check comes before anything is saved or run.
TEST_F(SetCommand, UnknownCategoryTouchesNothing) {
    add_program("firefox");
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"set", "Browser", "firefox"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  lang == TestLang::portuguese
                      ? "vorlen-default-apps: categoria desconhecida 'Browser' (válidas: "
                        "terminal, file_manager, text_editor, terminal_editor, browser, "
                        "image_viewer, pdf_viewer, video_player, audio_player, archive, "
                        "launcher)\n"
                      : "vorlen-default-apps: unknown category 'Browser' (valid: terminal, "
                        "file_manager, text_editor, terminal_editor, browser, image_viewer, "
                        "pdf_viewer, video_player, audio_player, archive, launcher)\n");
    }
    EXPECT_EQ(saved(), "<missing>");
    EXPECT_EQ(command_log(), "");
}

// Follows a successful choice through all its effects: the resolved id, the saved file,
// mimeapps.list, the outside commands and the progress lines.
TEST_F(SetCommand, BrowserIsResolvedSavedAppliedAndReported) {
    add_program("firefox");
    add_desktop_entry("firefox.desktop", "Firefox", "firefox %u");
    // The spaces around the word and its capital letter must not matter: "  Firefox " is resolved
    // to the id firefox, and that id is what gets saved and printed.
    const CliOutput result = run({"set", "browser", "  Firefox "});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "browser=firefox\n"
              "  registered .desktop: firefox.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() +
                  "\n"
                  "  xdg-settings: default-web-browser set\n"
                  "\n"
                  "  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n");
    // The browser choice covers the two web schemes and HTML. The file did not exist before, so
    // its section header is written too.
    EXPECT_EQ(read_file(mimeapps_path()).value_or(""),
              "[Default Applications]\n"
              "x-scheme-handler/http=firefox.desktop;\n"
              "x-scheme-handler/https=firefox.desktop;\n"
              "text/html=firefox.desktop;\n");
    // Pins the order: the browser setting, then the reload, then the notification. The
    // notification uses the readable category label, "Browser", and not the key.
    EXPECT_EQ(command_log(),
              "xdg-settings [set] [default-web-browser] [firefox.desktop]\n"
              "hyprctl [reload]\n"
              "notify-send [Default Programs] [Browser → firefox]\n");
    EXPECT_EQ(run({"get", "browser"}).out, "firefox\n");

    // The same choice again leaves mimeapps.list as it is, so that line goes.
    use_lang(TestLang::portuguese);
    // The desktop id is accepted as another way to name the program; what is saved is still
    // firefox.
    const CliOutput again = run({"set", "browser", "firefox.desktop"});
    EXPECT_EQ(again.status, 0);
    // xdg-settings runs again although the file needed no change, so its line stays.
    EXPECT_EQ(again.out,
              "browser=firefox\n"
              "  .desktop registrado: firefox.desktop\n"
              "  xdg-settings: navegador padrão definido\n"
              "\n"
              "  Vorlen: hyprctl reload solicitado\n");
    EXPECT_EQ(again.err, "");
}

// The outside commands are extras: when they fail, the choice is still saved and the status stays
// 0. Only xdg-settings earns a warning; a failing hyprctl just loses its line, together with the
// empty line before it.
TEST_F(SetCommand, FailingOutsideCommandsDropTheirLinesAndAFailingXdgSettingsIsReported) {
    add_program("firefox");
    add_desktop_entry("firefox.desktop", "Firefox", "firefox %u");
    // Adding the program again replaces the one from the fixture, which exited with 0.
    add_logging_program("xdg-settings", 4);
    add_logging_program("hyprctl", 3);
    const CliOutput result = run({"set", "browser", "firefox"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "browser=firefox\n"
              "  registered .desktop: firefox.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() + "\n");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: warning: xdg-settings could not set the default web browser "
              "(exit status 4)\n");

    use_lang(TestLang::portuguese);
    add_logging_program("xdg-settings", 1);
    // The number in the warning is the command's own exit status, so it goes from 4 to 1 with the
    // replaced program.
    EXPECT_EQ(run({"set", "browser", "firefox"}).err,
              "vorlen-default-apps: aviso: xdg-settings não conseguiu definir o navegador padrão "
              "(status de saída 1)\n");

    // A missing xdg-settings, like a missing hyprctl, stays silent.
    std::remove(temp_.file("bin/xdg-settings").c_str());
    EXPECT_EQ(run({"set", "browser", "firefox"}).err, "");
}

TEST_F(SetCommand, CategoryWithoutMimeTypesPrintsOnlyTheChoiceAndTheReload) {
    add_program("foot");
    add_desktop_entry("org.codeberg.dnkl.foot.desktop", "Foot Server", "/usr/bin/foot --server");
    // "FOOT" finds the id foot, because catalogue ids are matched without regard to case.
    const CliOutput result = run({"set", "terminal", "FOOT"});
    EXPECT_EQ(result.status, 0);
    // The terminal's installed entry also goes first in xdg-terminals.list.
    EXPECT_EQ(result.out, "terminal=foot\n  updated xdg-terminals.list: " +
                              temp_.file("home/.config/xdg-terminals.list") +
                              "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    // xdg-settings is absent from the log: it is run for the browser category, not for this one.
    EXPECT_EQ(command_log(),
              "hyprctl [reload]\nnotify-send [Default Programs] [Terminal → foot]\n");
    EXPECT_FALSE(read_file(mimeapps_path())) << "terminal choices never touch mimeapps.list";

    // Without hyprctl no reload line follows.
    std::remove(temp_.file("bin/hyprctl").c_str());
    // "superfile" is the name of a catalogue program whose id is spf. Knowing the program is not
    // enough: until spf is installed the command fails.
    const CliOutput quiet = run({"set", "file_manager", "superfile"});
    EXPECT_EQ(quiet.status, 1) << "spf is not installed";
    add_program("spf");
    const CliOutput spf = run({"set", "file_manager", "SuperFile"});
    EXPECT_EQ(spf.status, 0);
    // One line is the whole output: no file types to report and, with hyprctl gone, no reload.
    EXPECT_EQ(spf.out, "file_manager=spf\n");
    // The failed attempt left nothing behind, and the terminal chosen earlier is still there
    // beside the new key.
    EXPECT_EQ(saved(),
              "{\n  \"version\": 1,\n  \"terminal\": \"foot\",\n  \"file_manager\": \"spf\"\n}\n");
}

// A program the catalogue does not know is accepted when it can be run, and the typed text itself
// becomes its id.
TEST_F(SetCommand, ProgramOutsideTheCatalogueIsUsedAsTyped) {
    add_program("my-term");
    const CliOutput result = run({"set", "terminal", "my-term"});
    EXPECT_EQ(result.status, 0);
    // There is no line about xdg-terminals.list, unlike for foot above, because my-term has no
    // desktop entry that could be put there.
    EXPECT_EQ(result.out, "terminal=my-term\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(run({"get", "terminal"}).out, "my-term\n");

    // A path to an executable counts as installed, even outside PATH.
    const std::string tool = temp_.write("opt/tool", "#!/bin/sh\n");
    // The executable bit is what makes the path count as an installed program.
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    const CliOutput by_path = run({"set", "launcher", tool});
    EXPECT_EQ(by_path.status, 0);
    // The full path is kept as the id; it is not shortened to "tool".
    EXPECT_EQ(by_path.out, "launcher=" + tool + "\n\n  Vorlen: hyprctl reload requested\n");
}

// Saving comes before applying, and a failed apply does not undo it. A text editor has file types
// to register, which needs a desktop id, and myedit has none.
TEST_F(SetCommand, ApplyErrorKeepsTheSavedChoice) {
    add_program("myedit");
    const CliOutput result = run({"set", "text_editor", "myedit"});
    EXPECT_EQ(result.status, 1);
    // Not even the "text_editor=myedit" line is printed, although the choice was saved; a caller
    // has to look at the status.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: cannot apply text_editor: no .desktop id known for 'myedit'\n");
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"text_editor\": \"myedit\"\n}\n");
    // The apply stops before the outside commands, so there is no reload and no notification.
    EXPECT_EQ(command_log(), "");
    EXPECT_EQ(run({"get", "text_editor"}).out, "myedit\n");
}

// When the program cannot be used, the message offers what could be chosen instead: the installed
// programs of that category, as id and name in the order of `list`.
TEST_F(SetCommand, NotInstalledListsTheInstalledOptions) {
    add_program("kitty");
    add_desktop_entry("Alacritty.desktop", "Alacritty", "alacritty");
    add_program("foot");
    save_defaults("{\n  \"version\": 1,\n  \"terminal\": \"kitty\"\n}\n");
    // `shown` is the text expected between the quotes of the message.
    struct Case {
        std::string typed;
        std::string shown;
    };
    // Four ways to miss. "kitty.desktop" fails although kitty is installed, because kitty's
    // desktop id is a different one, org.kitt.humans.kitty.desktop in the output of `list`.
    const std::vector<Case> cases = {
        {"wezterm", "wezterm"},
        {" xterm ", " xterm "},  // no catalogue entry: used as typed, untrimmed
        {"Default", "Default"},  // only the exact word clears
        {"kitty.desktop", "kitty.desktop"},
    };
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " " + c.typed);
            const CliOutput result = run({"set", "terminal", c.typed});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err,
                      lang == TestLang::portuguese
                          ? "vorlen-default-apps: '" + c.shown +
                                "' não está instalado na categoria 'terminal'\n"
                                "Opções instaladas:\n"
                                "  alacritty (Alacritty)\n  foot (Foot)\n  kitty (Kitty)\n"
                          : "vorlen-default-apps: '" + c.shown +
                                "' is not installed in category 'terminal'\n"
                                "Installed options:\n"
                                "  alacritty (Alacritty)\n  foot (Foot)\n  kitty (Kitty)\n");
        }
    }
    // The earlier choice survives each failed attempt unchanged.
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"terminal\": \"kitty\"\n}\n");
    EXPECT_EQ(command_log(), "");

    // The options are those of the category asked for; with none the heading stands alone.
    const CliOutput empty = run({"set", "pdf_viewer", "Zathura"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err,
              "vorlen-default-apps: 'zathura' não está instalado na categoria 'pdf_viewer'\n"
              "Opções instaladas:\n")
        << "programs of other categories are not options of this one";
}

// Debian's gThumb, Atril, Haruna and XTerm and a flatpak Brave, none of them a catalogue program
// as installed.
class SetBeyondCatalog : public SetCommand {
  protected:
    // Puts the entries into the system's applications folder under their own file names, which
    // become their desktop ids. The fixture's logging commands are already in place, since the
    // base constructor runs first.
    SetBeyondCatalog() {
        add_program("atril");  // Atril's TryExec
        for (const ShippedEntry* entry :
             {&shipped::gthumb, &shipped::gthumb_import, &shipped::atril, &shipped::haruna,
              &shipped::xterm, &shipped::brave_flatpak}) {
            temp_.write("system/share/applications/" + std::string(entry->file), entry->text);
        }
    }
};

// A program known from its entry alone goes through the same steps as a catalogue program: the
// short id is saved, while the desktop id is what the system files and commands receive.
TEST_F(SetBeyondCatalog, AnOptionIsSavedAndAppliedLikeACatalogueProgram) {
    use_lang(TestLang::english);
    const CliOutput result = run({"set", "image_viewer", "gthumb"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "image_viewer=gthumb\n"
              "  registered .desktop: org.gnome.gThumb.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() +
                  "\n"
                  "\n"
                  "  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"image_viewer\": \"gthumb\"\n}\n");
    const std::string mimeapps = read_file(mimeapps_path()).value_or("");
    // The line break before the key and the semicolon after the value make this match a whole line
    // with feh-like partial matches ruled out: gThumb's entry has to be the only value for the
    // type.
    EXPECT_NE(mimeapps.find("\nimage/png=org.gnome.gThumb.desktop;\n"), std::string::npos)
        << mimeapps;
    EXPECT_NE(mimeapps.find("\nimage/jpeg=org.gnome.gThumb.desktop;\n"), std::string::npos)
        << mimeapps;
    // gThumb's second entry, for importing, must not be registered in place of the viewer's.
    EXPECT_EQ(mimeapps.find("gThumb.Import"), std::string::npos) << mimeapps;

    // The flatpak's own desktop id goes to xdg-settings and mimeapps.list.
    const CliOutput brave = run({"set", "browser", "Brave"});
    EXPECT_EQ(brave.status, 0);
    EXPECT_EQ(brave.out,
              "browser=brave\n"
              "  registered .desktop: com.brave.Browser.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() +
                  "\n"
                  "  xdg-settings: default-web-browser set\n"
                  "\n"
                  "  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(brave.err, "");
    // The log still holds the commands of the gthumb run, so this searches for a line instead of
    // comparing the whole text.
    EXPECT_NE(command_log().find("xdg-settings [set] [default-web-browser] "
                                 "[com.brave.Browser.desktop]\n"),
              std::string::npos)
        << command_log();
    EXPECT_EQ(run({"get", "browser"}).out, "brave\n");
}

// Checks what may be typed for a program outside the catalogue: its id, its desktop id with or
// without the suffix, or its shown name. Case and outer spaces do not matter, as in " atril
// document viewer ".
TEST_F(SetBeyondCatalog, TheTypedTextNamesAnOptionByIdDesktopIdOrShownName) {
    struct Case {
        TestLang lang;
        std::string category;
        std::string typed;
        std::string id;
    };
    // Several cases share a category, so a later one overwrites the choice saved by an earlier
    // one.
    const std::vector<Case> cases = {
        {TestLang::english, "image_viewer", "GThumb", "gthumb"},
        {TestLang::english, "image_viewer", "org.gnome.gThumb.desktop", "gthumb"},
        {TestLang::english, "image_viewer", "org.gnome.gthumb", "gthumb"},
        {TestLang::english, "pdf_viewer", " atril document viewer ", "atril"},
        {TestLang::portuguese, "pdf_viewer", "Visualizador de Documentos Atril", "atril"},
        {TestLang::portuguese, "video_player", "leitor multim\u00E9dia haruna", "haruna"},
        {TestLang::english, "audio_player", "Haruna Media Player", "haruna"},
        // The catalogue's Brave, brave-browser, is not installed: its name finds the flatpak.
        {TestLang::english, "browser", "brave", "brave"},
        {TestLang::english, "browser", "com.brave.Browser", "brave"},
        {TestLang::english, "browser", "brave web browser", "brave"},
        {TestLang::english, "terminal", "XTerm", "xterm"},
        {TestLang::english, "terminal", "debian-xterm.desktop", "xterm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category + " [" + c.typed + "]");
        // Shown names depend on the language, so it must be set before the run: "Visualizador de
        // Documentos Atril" is tried in Portuguese, where it is the shown name.
        use_lang(c.lang);
        const CliOutput result = run({"set", c.category, c.typed});
        EXPECT_EQ(result.status, 0) << result.err;
        // Compares the first output line alone, since the progress lines differ between
        // categories. For the first case it is "image_viewer=gthumb".
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.category + "=" + c.id);
        EXPECT_EQ(run({"get", c.category}).out, c.id + "\n");
    }
}

// The same word can mean two programs, depending on what is installed. The catalogue has the first
// claim on a name, but only when its program is there.
TEST_F(SetBeyondCatalog, AnInstalledCatalogueProgramStillComesFirst) {
    use_lang(TestLang::english);
    // Only the catalogue's id names the catalogue's Brave while it is not installed.
    CliOutput result = run({"set", "browser", "brave-browser"});
    EXPECT_EQ(result.status, 1);
    // The flatpak is offered as an option but is not taken silently in place of the exact id
    // brave-browser.
    EXPECT_EQ(result.err,
              "vorlen-default-apps: 'brave-browser' is not installed in category 'browser'\n"
              "Installed options:\n"
              "  brave (Brave Web Browser)\n");

    // From here on both Braves are installed, so "Brave" fits the catalogue's name as well as the
    // flatpak's id.
    add_program("brave-browser");
    add_desktop_entry("brave-browser.desktop", "Brave", "brave-browser %U");
    result = run({"set", "browser", "Brave"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The catalogue wins: the word that gave "brave" before now gives "brave-browser".
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "browser=brave-browser");
    EXPECT_EQ(run({"get", "browser"}).out, "brave-browser\n");
    // The flatpak is still reached by what names it alone.
    result = run({"set", "browser", "com.brave.Browser.desktop"});
    // The full desktop id belongs to the flatpak alone, so it leaves no doubt and the catalogue
    // does not interfere.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "browser=brave");
}

// The list of alternatives covers the same programs as `list`, with names in the current language.
// The order goes by id, so atril stays first in Portuguese although its name there starts with V.
TEST_F(SetBeyondCatalog, NotInstalledListsTheOptionsBeyondTheCatalogueToo) {
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"set", "pdf_viewer", "evince"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  lang == TestLang::portuguese
                      ? "vorlen-default-apps: 'evince' não está instalado na categoria "
                        "'pdf_viewer'\n"
                        "Opções instaladas:\n"
                        "  atril (Visualizador de Documentos Atril)\n"
                        "  brave (Brave Web Browser)\n"
                      : "vorlen-default-apps: 'evince' is not installed in category "
                        "'pdf_viewer'\n"
                        "Installed options:\n"
                        "  atril (Atril Document Viewer)\n"
                        "  brave (Brave Web Browser)\n");
    }
}

TEST_F(SetCommand, ProgramTextThatIsNotUtf8IsNeverSaved) {
    // Even an executable of exactly that name does not get invalid UTF-8 into defaults.json.
    add_program("fo\xffot");
    add_program("kitty");
    const CliOutput result = run({"set", "terminal", "fo\xffot"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The invalid byte is shown as U+FFFD, and the executable is not offered among the installed
    // options either: kitty stands alone.
    EXPECT_EQ(result.err,
              "vorlen-default-apps: 'fo\xEF\xBF\xBDot' is not installed in category 'terminal'\n"
              "Installed options:\n  kitty (Kitty)\n");
    EXPECT_EQ(saved(), "<missing>");
    EXPECT_EQ(command_log(), "");
}

// The word "default" removes the saved key instead of storing a value, which hands the category
// back to the built-in default.
TEST_F(SetCommand, DefaultClearsTheChoice) {
    save_defaults(
        "{\n  \"version\": 4,\n  \"terminal\": \"foot\",\n  \"browser\": \"firefox\"\n}\n");
    // Words after the program are ignored and cause no usage error.
    const CliOutput result = run({"set", "terminal", "default", "ignored"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "terminal=default\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    // The rest of the file is carried over: the browser choice stays, and so does version 4, which
    // is not reset to the 1 used for new files.
    EXPECT_EQ(saved(), "{\n  \"version\": 4,\n  \"browser\": \"firefox\"\n}\n");
    // Clearing asks for a reload but sends no notification.
    EXPECT_EQ(command_log(), "hyprctl [reload]\n");
    EXPECT_FALSE(read_file(mimeapps_path()));

    // Nothing saved before: the file is still written, and without hyprctl no reload line.
    std::remove(defaults_path().c_str());
    std::remove(temp_.file("bin/hyprctl").c_str());
    use_lang(TestLang::portuguese);
    const CliOutput cleared = run({"set", "browser", "default"});
    EXPECT_EQ(cleared.status, 0);
    // The printed word is translated, while the word typed on the command line is "default" in
    // both languages.
    EXPECT_EQ(cleared.out, "browser=padrão\n");
    EXPECT_EQ(cleared.err, "");
    EXPECT_EQ(saved(), kNewStateFile);
}

// Saving is the first step that may fail for good: if it does, there is no output line, no reload
// and no notification.
TEST_F(SetCommand, SaveFailureIsReportedAndNothingIsApplied) {
    add_program("foot");
    // A file where the settings folder should be.
    temp_.write("home/.config/vorlen", "in the way");
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        // Choosing and clearing both have to write the file, so both must report the failure in
        // the same way.
        for (const char* program : {"foot", "default"}) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " " + program);
            const CliOutput result = run({"set", "terminal", program});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err,
                      std::string(lang == TestLang::portuguese
                                      ? "vorlen-default-apps: não foi possível escrever "
                                      : "vorlen-default-apps: could not write ") +
                          defaults_path() + ": Not a directory (os error 20)\n");
        }
    }
    EXPECT_EQ(command_log(), "");
}

// A broken mimeapps.list does not stop the other steps. The result lines are printed and the error
// follows with status 1; only the "updated mimeapps" line is missing.
TEST_F(SetCommand, MimeappsReadFailureIsReportedAfterTheResultLines) {
    add_program("imv");
    // A folder where mimeapps.list should be: it cannot be read, so it is not replaced.
    temp_.write("home/.config/mimeapps.list/keep", "");
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"set", "image_viewer", "imv"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, lang == TestLang::portuguese
                                  ? "image_viewer=imv\n  .desktop registrado: imv.desktop\n\n"
                                    "  Vorlen: hyprctl reload solicitado\n"
                                  : "image_viewer=imv\n  registered .desktop: imv.desktop\n\n"
                                    "  Vorlen: hyprctl reload requested\n");
        EXPECT_EQ(result.err, std::string(lang == TestLang::portuguese
                                              ? "vorlen-default-apps: não foi possível ler "
                                              : "vorlen-default-apps: could not read ") +
                                  mimeapps_path() + ": Is a directory (os error 21)\n");
    }
    // The choice stays saved, and the rest of the apply still ran.
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"image_viewer\": \"imv\"\n}\n");
    // Two runs, one for each language, so the reload and the notification each appear twice.
    EXPECT_EQ(command_log(),
              "hyprctl [reload]\nnotify-send [Default Programs] [Image Viewer → imv]\n"
              "hyprctl [reload]\nnotify-send [Default Programs] [Image Viewer → imv]\n");
}

// Opening a pipe for reading normally waits for a writer, so a plain read could hang here. The
// command has to report the file as unreadable instead, and must not replace the pipe with a
// regular file.
TEST_F(SetCommand, NamedPipesAtTheWrittenFilesAreReportedAsUnreadableAndKept) {
    add_program("imv");
    // create_folders reports an error as a true value, so false means that the folder exists.
    // mkfifo does not create parent folders.
    ASSERT_FALSE(create_folders(home() + "/.config/vorlen"));
    ASSERT_EQ(::mkfifo(defaults_path().c_str(), 0644), 0);
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"set", "image_viewer", "imv"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(lang == TestLang::portuguese
                                              ? "vorlen-default-apps: não foi possível ler "
                                              : "vorlen-default-apps: could not read ") +
                                  defaults_path() + ": Invalid argument (os error 22)\n");
    }
    EXPECT_EQ(command_log(), "") << "nothing is applied when the choice was not saved";
    struct stat info {};
    // lstat looks at the path itself and would not follow a symbolic link put in its place.
    ASSERT_EQ(::lstat(defaults_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // The same at mimeapps.list: the choice is saved, the pipe stays.
    std::filesystem::remove(defaults_path());
    // With the first pipe removed, defaults.json can be written again, so the failure now comes
    // from the apply step, after the choice was saved.
    ASSERT_EQ(::mkfifo(mimeapps_path().c_str(), 0644), 0);
    use_lang(TestLang::english);
    const CliOutput result = run({"set", "image_viewer", "imv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vorlen-default-apps: could not read " + mimeapps_path() +
                              ": Invalid argument (os error 22)\n");
    EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"image_viewer\": \"imv\"\n}\n");
    ASSERT_EQ(::lstat(mimeapps_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A list that is too large to be read whole is refused, because rewriting it from a partial
// reading would lose lines.
TEST_F(SetCommand, OversizedMimeappsListIsNeverRewritten) {
    add_program("imv");
    temp_.write("home/.config/mimeapps.list", "[Default Applications]\nimage/png=gimp.desktop;\n");
    // truncate extends the file to 16 MiB plus one byte, 16777217 in all, without the test having
    // to write that much.
    ASSERT_EQ(::truncate(mimeapps_path().c_str(), (16 << 20) + 1), 0);
    const CliOutput result = run({"set", "image_viewer", "imv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vorlen-default-apps: could not read " + mimeapps_path() +
                              ": File too large (os error 27)\n");
    // The unchanged size shows that the file was neither replaced nor cut to its readable first
    // lines.
    EXPECT_EQ(std::filesystem::file_size(mimeapps_path()), (16u << 20) + 1);
}

// A file that cannot be parsed does not block a new choice. It counts as empty, and its text is
// first kept under the same name with ".broken" added.
TEST_F(SetCommand, UnparsableDefaultsAreKeptBesideWithAWarning) {
    add_program("foot");
    save_defaults("{\"terminal\": \"kitty\" \"browser\": \"firefox\"}");
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // The text differs per language, so the second round also proves that an older .broken
        // copy is overwritten and not kept.
        const std::string broken = lang == TestLang::english ? "{oops" : "{opa";
        save_defaults(broken);
        const CliOutput result = run({"set", "terminal", "foot"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, lang == TestLang::portuguese
                                  ? "terminal=foot\n\n  Vorlen: hyprctl reload solicitado\n"
                                  : "terminal=foot\n\n  Vorlen: hyprctl reload requested\n");
        EXPECT_EQ(result.err,
                  "vorlen-default-apps: " +
                      std::string(lang == TestLang::portuguese
                                      ? "aviso: " + defaults_path() +
                                            " não pôde ser interpretado e contou como vazio; "
                                            "cópia guardada em "
                                      : "warning: " + defaults_path() +
                                            " could not be parsed and counted as empty; a copy "
                                            "was kept at ") +
                      defaults_path() + ".broken\n");
        EXPECT_EQ(read_file(defaults_path() + ".broken"), broken);
        // Nothing is rescued from the broken text: the new file holds the version and the new
        // choice alone.
        EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    }
    // A file that parses gives no warning.
    const CliOutput again = run({"set", "terminal", "foot"});
    // The file now is the one the command itself wrote in the last round, which has to parse.
    EXPECT_EQ(again.err, "");
}

// Another writer's lock makes the command give up with an error after a bounded time, instead of
// waiting for as long as the lock is held or writing without it.
TEST_F(SetCommand, LockHeldByAnotherWriterFailsWithoutWriting) {
    add_program("foot");
    save_defaults("{\"terminal\": \"kitty\"}");
    // The lock is taken on a file of its own beside defaults.json, so the test has to use exactly
    // this name to get in the command's way.
    const std::string lock_path = home() + "/.config/vorlen/.defaults.json.lock";
    // open creates the lock file but no folders; save_defaults has already put a file into this
    // one.
    const int held = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"set", "terminal", "foot"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(lang == TestLang::portuguese
                                              ? "vorlen-default-apps: não foi possível bloquear "
                                              : "vorlen-default-apps: could not lock ") +
                                  defaults_path() + "\n");
    }
    ::close(held);
    // Compared with its original formatting, so even a rewrite with the same content would be
    // noticed.
    EXPECT_EQ(saved(), "{\"terminal\": \"kitty\"}");
    EXPECT_EQ(command_log(), "");
}

// Both files or neither: with mimeapps.list locked by another writer, defaults.json is not
// saved either.
TEST_F(SetCommand, AMimeappsLockHeldElsewhereLeavesTheSavedChoiceAsItWas) {
    // An image viewer has file types, so this choice needs mimeapps.list and with it the second
    // lock.
    add_program("feh");
    add_desktop_entry("feh.desktop", "feh", "feh %F");
    save_defaults("{\"image_viewer\": \"imv\"}");
    std::filesystem::create_directories(home() + "/.config");
    const int held =
        ::open((home() + "/.config/.mimeapps.list.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock on mimeapps.list has to be tried before defaults.json is saved. Saving first would
    // leave feh as the choice after an error, as happens when the apply itself fails.
    const CliOutput result = run({"set", "image_viewer", "feh"});
    ::close(held);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vorlen-default-apps: could not lock " + mimeapps_path() + "\n");
    EXPECT_EQ(saved(), "{\"image_viewer\": \"imv\"}");
    EXPECT_FALSE(std::filesystem::exists(mimeapps_path()));
    EXPECT_EQ(command_log(), "");
}

// Clearing a choice also undoes its traces in mimeapps.list, but no more than that: a line goes
// when its type belongs to the category and the cleared program is its only value.
TEST_F(SetCommand, DefaultTakesBackTheLinesThePreviousChoiceWrote) {
    add_program("feh");
    add_desktop_entry("feh.desktop", "feh", "feh %F");
    // Lines that must survive: one in another section, one that names a second program too, and
    // one for a type that is not the image viewer's. They all mention feh.desktop, so a search for
    // that text alone would remove too much.
    const std::string by_hand =
        "[Added Associations]\nimage/png=feh.desktop;\n\n[Default Applications]\n"
        "image/gif=feh.desktop;gimp.desktop;\ntext/plain=feh.desktop;\n";
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // Adds two lines that should go. The second has spaces around the sign and no final
        // semicolon, so the values have to be compared and not the raw lines.
        temp_.write("home/.config/mimeapps.list",
                    by_hand + "image/png=feh.desktop;\nimage/jpeg = feh.desktop\n");
        save_defaults("{\"image_viewer\": \"feh\", \"browser\": \"firefox\"}");
        const CliOutput result = run({"set", "image_viewer", "default"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out,
                  lang == TestLang::portuguese
                      ? "image_viewer=padrão\n  2 linhas do mimeapps removidas: " +
                            mimeapps_path() + "\n\n  Vorlen: hyprctl reload solicitado\n"
                      : "image_viewer=default\n  removed 2 mimeapps lines: " + mimeapps_path() +
                            "\n\n  Vorlen: hyprctl reload requested\n");
        EXPECT_EQ(result.err, "");
        // The result is the hand-written text byte for byte, with no reformatting and no empty
        // line left behind.
        EXPECT_EQ(read_file(mimeapps_path()), by_hand);
        EXPECT_EQ(saved(), "{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n");

        // One line.
        temp_.write("home/.config/mimeapps.list", by_hand + "image/png=feh.desktop;\n");
        save_defaults("{\"image_viewer\": \"feh\"}");
        const CliOutput one = run({"set", "image_viewer", "default"});
        // The message has its own singular form in both languages, so the count of one is checked
        // apart from the count of two.
        EXPECT_EQ(one.out,
                  lang == TestLang::portuguese
                      ? "image_viewer=padrão\n  1 linha do mimeapps removida: " + mimeapps_path() +
                            "\n\n  Vorlen: hyprctl reload solicitado\n"
                      : "image_viewer=default\n  removed 1 mimeapps line: " + mimeapps_path() +
                            "\n\n  Vorlen: hyprctl reload requested\n");
        EXPECT_EQ(read_file(mimeapps_path()), by_hand);
    }
    // Only the reload ran: no browser setting, no notification.
    EXPECT_EQ(command_log(),
              "hyprctl [reload]\nhyprctl [reload]\nhyprctl [reload]\nhyprctl [reload]\n");
}

// Lines in mimeapps.list are taken back only for a saved choice that differs from the built-in
// default. With nothing saved, or with imv saved, they stand for what remains in effect after
// clearing.
TEST_F(SetCommand, DefaultWithNothingSavedTakesNothingBack) {
    add_program("imv");
    add_desktop_entry("imv.desktop", "imv", "imv %F");
    // The built-in default's lines, as an Apply of the window writes them.
    const std::string text = "[Default Applications]\nimage/png=imv.desktop;\n";
    temp_.write("home/.config/mimeapps.list", text);
    // "{}" has no choice to clear; the second text has one, but clearing it leads back to the same
    // program.
    for (const char* saved_json : {"{}", "{\"image_viewer\": \"imv\"}"}) {
        SCOPED_TRACE(saved_json);
        save_defaults(saved_json);
        const CliOutput result = run({"set", "image_viewer", "default"});
        EXPECT_EQ(result.status, 0);
        // No line about removed entries appears, yet the reload is still requested.
        EXPECT_EQ(result.out, "image_viewer=default\n\n  Vorlen: hyprctl reload requested\n");
        EXPECT_EQ(read_file(mimeapps_path()), text);
    }
}

// Here the choice is cleared first and the lines are taken back afterwards, so a failure in the
// second step gives status 1 but does not bring the choice back.
TEST_F(SetCommand, DefaultReportsAMimeappsListItCannotRead) {
    save_defaults("{\"browser\": \"firefox\"}");
    // Creates a folder at the place of the file itself, so reading it fails with "Is a directory".
    std::filesystem::create_directories(mimeapps_path());
    const CliOutput result = run({"set", "browser", "default"});
    EXPECT_EQ(result.status, 1);
    // The result line and the reload line are printed in spite of the error, which goes to
    // standard error.
    EXPECT_EQ(result.out, "browser=default\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "vorlen-default-apps: could not read " + mimeapps_path() +
                              ": Is a directory (os error 21)\n");
    // The choice is cleared all the same.
    EXPECT_EQ(saved(), kNewStateFile);
    EXPECT_EQ(command_log(), "hyprctl [reload]\n");
}

}  // namespace
}  // namespace vorlen::testing
