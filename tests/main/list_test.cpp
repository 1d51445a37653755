// list: headers, markers, the id field, tags and suffixes, the none-detected line.

#include <gtest/gtest.h>

#include "detect/debian_entries.h"
#include "main/cli_fixture.h"

namespace vorlen::testing {
namespace {

// Adds nothing to CliFixture: it gives the tests their suite name and a base from which
// ListBeyondCatalog builds its own setup.
class ListCommand : public CliFixture {};

// With no program added, a bare `list` still walks through all eleven categories in a fixed order.
// Each gets its header with the indented none line right below, and no empty line after it. The
// browser header alone says "no default", because the other categories count as having a current
// choice even when nothing is saved or installed.
TEST_F(ListCommand, NothingInstalledAnywhere) {
    const std::string english =
        "[terminal (current)]\n  (none detected)\n"
        "[file_manager (current)]\n  (none detected)\n"
        "[text_editor (current)]\n  (none detected)\n"
        "[terminal_editor (current)]\n  (none detected)\n"
        "[browser (no default)]\n  (none detected)\n"
        "[image_viewer (current)]\n  (none detected)\n"
        "[pdf_viewer (current)]\n  (none detected)\n"
        "[video_player (current)]\n  (none detected)\n"
        "[audio_player (current)]\n  (none detected)\n"
        "[archive (current)]\n  (none detected)\n"
        "[launcher (current)]\n  (none detected)\n";
    const std::string portuguese =
        "[terminal (atual)]\n  (nenhum detectado)\n"
        "[file_manager (atual)]\n  (nenhum detectado)\n"
        "[text_editor (atual)]\n  (nenhum detectado)\n"
        "[terminal_editor (atual)]\n  (nenhum detectado)\n"
        "[browser (sem padrão)]\n  (nenhum detectado)\n"
        "[image_viewer (atual)]\n  (nenhum detectado)\n"
        "[pdf_viewer (atual)]\n  (nenhum detectado)\n"
        "[video_player (atual)]\n  (nenhum detectado)\n"
        "[audio_player (atual)]\n  (nenhum detectado)\n"
        "[archive (atual)]\n  (nenhum detectado)\n"
        "[launcher (atual)]\n  (nenhum detectado)\n";
    // The category keys are the same in both languages; the state word in the header and the none
    // line are what gets translated.
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"list"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, lang == TestLang::portuguese ? portuguese : english);
        EXPECT_EQ(result.err, "");
    }
    // read_file gives an optional, so false here means that the file does not exist, which is
    // stricter than an empty file.
    EXPECT_FALSE(read_file(defaults_path())) << "list must not write the defaults file";
}

// Pins the layout of a row: a three-character marker field, the id padded to 20 characters, a
// space, the shown name and the desktop id in parentheses. For example, "foot" is followed by 16
// spaces of padding plus the separating one. The same category is then listed with different saved
// values to see the marker move.
TEST_F(ListCommand, OptionLinesMarkTheEffectiveDefault) {
    add_program("kitty");
    add_program("foot");
    // The program has to be recognised behind `env`, a variable assignment, a folder and a
    // trailing option: this Exec still yields the id alacritty. No add_program call is made for
    // it, so the entry alone is enough for a row.
    add_desktop_entry("Alacritty.desktop", "Alacritty", "env WINIT=x11 /usr/bin/alacritty -e");
    // Sorted by display name byte for byte; the desktop entry gives name and suffix.
    const CliOutput result = run({"list", "terminal"});
    EXPECT_EQ(result.status, 0);
    // Nothing is saved yet, so the marker on kitty comes from the built-in default of the
    // category. One empty line closes the rows.
    EXPECT_EQ(result.out,
              "[terminal (current)]\n"
              "   alacritty            Alacritty (Alacritty.desktop)\n"
              "   foot                 Foot (foot.desktop)\n"
              " * kitty                Kitty (org.kitt.humans.kitty.desktop)\n"
              "\n");
    EXPECT_EQ(result.err, "");

    // A saved choice takes the marker away from the built-in default: it moves from kitty to foot
    // while the order of the rows stays the same.
    save_defaults("{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    EXPECT_EQ(run({"list", "terminal"}).out,
              "[terminal (current)]\n"
              "   alacritty            Alacritty (Alacritty.desktop)\n"
              " * foot                 Foot (foot.desktop)\n"
              "   kitty                Kitty (org.kitt.humans.kitty.desktop)\n"
              "\n");

    // The marker needs byte equality: a saved "Kitty" marks nothing, yet the header says current.
    save_defaults("{\n  \"version\": 1,\n  \"terminal\": \"Kitty\"\n}\n");
    // The second word, "browser", is ignored: the output holds the terminal category alone and no
    // error.
    EXPECT_EQ(run({"list", "terminal", "browser"}).out,
              "[terminal (current)]\n"
              "   alacritty            Alacritty (Alacritty.desktop)\n"
              "   foot                 Foot (foot.desktop)\n"
              "   kitty                Kitty (org.kitt.humans.kitty.desktop)\n"
              "\n");
}

// Covers the combinations of the two optional parts of a row. mc and yazi have the tag alone,
// thunar has the desktop id alone, and ranger has both, with the tag first. The tag reads [tui] in
// Portuguese as well. No row is marked although the header says "atual", since the effective
// default is not among the installed programs.
TEST_F(ListCommand, TerminalTagAndDesktopSuffix) {
    add_program("yazi");
    add_program("mc");
    // The shown name "Ranger FM" is the one given by this entry, and the entry is also what gives
    // ranger a desktop id after its tag.
    add_desktop_entry("ranger.desktop", "Ranger FM", "ranger %F", /*system=*/true);
    add_program("thunar");
    use_lang(TestLang::portuguese);
    const CliOutput result = run({"list", "file_manager"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "[file_manager (atual)]\n"
              "   mc                   Midnight Commander [tui]\n"
              "   ranger               Ranger FM [tui] (ranger.desktop)\n"
              "   thunar               Thunar (Thunar.desktop)\n"
              "   yazi                 Yazi [tui]\n"
              "\n");
}

// The id google-chrome-stable is exactly 20 characters long, so it fills the padded field with no
// padding left; the separating space must still follow or the id would run into the name. With no
// saved choice the browser category also has no marked row, in line with its "no default" header.
TEST_F(ListCommand, TwentyCharacterIdAndBrowserWithoutDefault) {
    add_program("google-chrome-stable");
    add_program("firefox");
    const CliOutput result = run({"list", "browser"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "[browser (no default)]\n"
              "   firefox              Firefox (firefox.desktop)\n"
              "   google-chrome-stable Google Chrome (stable) (google-chrome-stable.desktop)\n"
              "\n");
}

// The empty line belongs to the rows, not to the header: terminal_editor, video_player and
// audio_player end with one, while categories with the none line run straight into the next
// header.
TEST_F(ListCommand, EmptyLineOnlyAfterCategoriesWithOptions) {
    add_program("nvim");
    // One program can be an option in two categories and be judged separately in each: mpv is
    // marked under video_player, where it is the default, but not under audio_player.
    add_program("mpv");
    const CliOutput result = run({"list"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "[terminal (current)]\n  (none detected)\n"
              "[file_manager (current)]\n  (none detected)\n"
              "[text_editor (current)]\n  (none detected)\n"
              "[terminal_editor (current)]\n"
              "   nvim                 Neovim [tui]\n"
              "\n"
              "[browser (no default)]\n  (none detected)\n"
              "[image_viewer (current)]\n  (none detected)\n"
              "[pdf_viewer (current)]\n  (none detected)\n"
              "[video_player (current)]\n"
              " * mpv                  mpv (mpv.desktop)\n"
              "\n"
              "[audio_player (current)]\n"
              "   mpv                  mpv (mpv.desktop)\n"
              "\n"
              "[archive (current)]\n  (none detected)\n"
              "[launcher (current)]\n  (none detected)\n");
}

// A saved program that no catalogue entry of the category names (`set` saved the program of a
// desktop id the user typed) is a row of its own after the catalogue's, marked current: from the
// entry that runs it, or by its id alone when only PATH has it. One that is not installed gets
// no row, and its header still says current.
TEST_F(ListCommand, ASavedProgramOutsideTheCatalogueIsARowOfItsOwn) {
    // A catalogue program in the same category, so that the test can tell the order: catalogue
    // rows first, then the row of the saved program.
    add_program("firefox");
    // The row's id comes from the last part of the command's path, so
    // /usr/lib/firefox-esr/firefox-esr gives firefox-esr, the text saved below as the browser.
    add_desktop_entry("firefox-esr.desktop", "Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u",
                      /*system=*/true);
    // Has an executable but no desktop entry, for the case where the saved id is all there is to
    // show.
    add_program("my-editor");
    // The two raw strings join into one JSON object with one case per category: a program run by
    // an entry, one found by name alone, one that is not installed, and one that differs from an
    // installed program in the case of one letter.
    save_defaults(R"({"browser": "firefox-esr", "text_editor": "my-editor",)"
                  R"( "image_viewer": "gone-viewer", "video_player": "Firefox-esr"})");
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const std::string current = lang == TestLang::english ? "current" : "atual";
        const std::string none = lang == TestLang::english ? "none detected" : "nenhum detectado";
        CliOutput result = run({"list", "browser"});
        EXPECT_EQ(result.status, 0);
        // The browser header says "current" here and not "no default", because a choice is saved.
        EXPECT_EQ(result.out, "[browser (" + current +
                                  ")]\n"
                                  "   firefox              Firefox (firefox.desktop)\n"
                                  " * firefox-esr          Firefox ESR (firefox-esr.desktop)\n\n");
        // Without an entry the id serves as the name too, and no desktop id in parentheses
        // follows.
        result = run({"list", "text_editor"});
        EXPECT_EQ(result.out, "[text_editor (" + current +
                                  ")]\n"
                                  " * my-editor            my-editor\n\n");
        // The saved but missing program leaves the category empty, so the none line appears under
        // a header that still says current, with no empty line after it.
        result = run({"list", "image_viewer"});
        EXPECT_EQ(result.out, "[image_viewer (" + current + ")]\n  (" + none + ")\n");
        // Programs compare byte for byte.
        result = run({"list", "video_player"});
        EXPECT_EQ(result.out, "[video_player (" + current + ")]\n  (" + none + ")\n");
    }
}

// Debian's gThumb, Atril, KWrite, Haruna and XTerm and a flatpak Brave, none of them a catalogue
// program as installed, in the system's applications folder.
class ListBeyondCatalog : public ListCommand {
  protected:
    // Writes each entry into the system's applications folder, where its file name becomes its
    // desktop id. gthumb_import is written as well, yet no expected output has a row for it: the
    // rows for gThumb name org.gnome.gThumb.desktop.
    ListBeyondCatalog() {
        add_program("atril");  // Atril's TryExec
        // The array holds pointers, so the loop reads the shared entries without copying them.
        for (const ShippedEntry* entry :
             {&shipped::gthumb, &shipped::gthumb_import, &shipped::atril, &shipped::kwrite,
              &shipped::haruna, &shipped::xterm, &shipped::brave_flatpak}) {
            temp_.write("system/share/applications/" + std::string(entry->file), entry->text);
        }
    }
};

// Programs from outside the catalogue fill the categories by what their entries declare. One entry
// can serve several: Brave is a browser, an image viewer and a PDF viewer, and Haruna plays both
// video and audio. The test checks the readable form and the --ids form in both languages.
TEST_F(ListBeyondCatalog, OffersEveryInstalledProgramOfTheCategoryInTheLanguage) {
    // Choices are saved per category, which shows in the markers: brave is marked under browser
    // but not under image_viewer, where the saved choice is gthumb.
    save_defaults(R"({"terminal": "xterm", "browser": "brave", "image_viewer": "gthumb"})");
    // The ids are short program names and not desktop ids: com.brave.Browser.desktop is listed as
    // brave and debian-xterm.desktop as xterm. Categories without a saved choice, such as
    // pdf_viewer, have rows but no marker.
    const std::string english =
        "[terminal (current)]\n"
        " * xterm                XTerm (debian-xterm.desktop)\n"
        "\n"
        "[file_manager (current)]\n"
        "  (none detected)\n"
        "[text_editor (current)]\n"
        "   kwrite               KWrite (org.kde.kwrite.desktop)\n"
        "\n"
        "[terminal_editor (current)]\n"
        "  (none detected)\n"
        "[browser (current)]\n"
        " * brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        "\n"
        "[image_viewer (current)]\n"
        "   brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        " * gthumb               gThumb (org.gnome.gThumb.desktop)\n"
        "\n"
        "[pdf_viewer (current)]\n"
        "   atril                Atril Document Viewer (atril.desktop)\n"
        "   brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        "\n"
        "[video_player (current)]\n"
        "   haruna               Haruna Media Player (org.kde.haruna.desktop)\n"
        "\n"
        "[audio_player (current)]\n"
        "   haruna               Haruna Media Player (org.kde.haruna.desktop)\n"
        "\n"
        "[archive (current)]\n"
        "  (none detected)\n"
        "[launcher (current)]\n"
        "  (none detected)\n";
    // Name[pt_BR] where the entry has it; Haruna has Name[pt] alone.
    const std::string portuguese =
        "[terminal (atual)]\n"
        " * xterm                XTerm (debian-xterm.desktop)\n"
        "\n"
        "[file_manager (atual)]\n"
        "  (nenhum detectado)\n"
        "[text_editor (atual)]\n"
        "   kwrite               KWrite (org.kde.kwrite.desktop)\n"
        "\n"
        "[terminal_editor (atual)]\n"
        "  (nenhum detectado)\n"
        "[browser (atual)]\n"
        " * brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        "\n"
        "[image_viewer (atual)]\n"
        "   brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        " * gthumb               gThumb (org.gnome.gThumb.desktop)\n"
        "\n"
        "[pdf_viewer (atual)]\n"
        "   atril                Visualizador de Documentos Atril (atril.desktop)\n"
        "   brave                Brave Web Browser (com.brave.Browser.desktop)\n"
        "\n"
        "[video_player (atual)]\n"
        "   haruna               Leitor Multim\u00E9dia Haruna (org.kde.haruna.desktop)\n"
        "\n"
        "[audio_player (atual)]\n"
        "   haruna               Leitor Multim\u00E9dia Haruna (org.kde.haruna.desktop)\n"
        "\n"
        "[archive (atual)]\n"
        "  (nenhum detectado)\n"
        "[launcher (atual)]\n"
        "  (nenhum detectado)\n";
    // The same installed entries and saved choices serve both rounds, so a difference between the
    // outputs can come from the language alone.
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"list"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, lang == TestLang::english ? english : portuguese);
        EXPECT_EQ(result.err, "");

        // The key is repeated on each line, so a program with several categories appears once for
        // each: brave has three lines. Neither keys nor ids are translated, which lets one
        // expected text serve both languages.
        const CliOutput ids = run({"list", "--ids"});
        EXPECT_EQ(ids.status, 0);
        EXPECT_EQ(ids.out,
                  "terminal\txterm\ntext_editor\tkwrite\nbrowser\tbrave\nimage_viewer\tbrave\n"
                  "image_viewer\tgthumb\npdf_viewer\tatril\npdf_viewer\tbrave\n"
                  "video_player\tharuna\naudio_player\tharuna\n");
        // Shows that these programs are ordered by id and not by shown name. In Portuguese atril
        // is called "Visualizador de Documentos Atril", which sorts after "Brave Web Browser", yet
        // atril still comes first.
        EXPECT_EQ(run({"list", "--ids", "pdf_viewer"}).out, "atril\nbrave\n");
    }
}

TEST_F(ListBeyondCatalog, TheyFollowTheCatalogueSortedByIdAndASavedOneIsNotRepeated) {
    // Byte order puts capitals before small letters, so the catalogue name "Imv" comes before
    // "feh", although feh would be first in alphabetical order.
    add_program("feh");
    add_program("imv");
    add_desktop_entry("zz-viewer.desktop", "Aardvark Viewer", "zz-viewer %f");
    // Name and id are chosen to pull in opposite directions: sorted by name "Zebra Viewer" would
    // be last, sorted by id aa-viewer is first. The id is the last part of /opt/aa/aa-viewer. The
    // user's own folder is used here, next to the system folder filled by the fixture.
    temp_.write("home/.local/share/applications/aa-viewer.desktop",
                "[Desktop Entry]\nType=Application\nName=Zebra Viewer\nExec=/opt/aa/aa-viewer %U\n"
                "MimeType=image/png;\n");
    // Declares PNG, so it is an option without being saved. That is what makes a second row
    // possible once it becomes the saved choice too.
    temp_.write("home/.local/share/applications/mm-viewer.desktop",
                "[Desktop Entry]\nType=Application\nName=Middle Viewer\nExec=mm-viewer %U\n"
                "MimeType=image/png;\n");
    // The saved program is an option already: it is marked, and not listed a second time.
    save_defaults(R"({"image_viewer": "mm-viewer"})");
    use_lang(TestLang::english);
    // The catalogue's programs by name, byte for byte; then the others by id, whatever their
    // names; an entry that does not declare PNG is no option.
    EXPECT_EQ(run({"list", "image_viewer"}).out,
              "[image_viewer (current)]\n"
              "   imv                  Imv (imv.desktop)\n"
              "   feh                  feh (feh.desktop)\n"
              "   aa-viewer            Zebra Viewer (aa-viewer.desktop)\n"
              "   brave                Brave Web Browser (com.brave.Browser.desktop)\n"
              "   gthumb               gThumb (org.gnome.gThumb.desktop)\n"
              " * mm-viewer            Middle Viewer (mm-viewer.desktop)\n"
              "\n");
}

// For catalogue programs the translated name is also the sort key, so the order of the rows can
// change with the language, unlike that of the programs outside the catalogue. The marker follows
// the id and stays on mousepad wherever its row ends up.
TEST_F(ListCommand, CatalogueProgramsShowTheNameOfTheLanguageSortedByIt) {
    // Has a name for each tested language besides the plain one, so the untranslated "Mousepad"
    // must not show up in either output.
    temp_.write("system/share/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nType=Application\nName=Mousepad\n"
                "Name[pt_BR]=Editor de texto Mousepad\nName[en_US]=Mousepad (US)\n"
                "Exec=mousepad %U\nMimeType=text/plain;\n");
    // Has a name for plain `pt` and none for `pt_BR`: Portuguese falls back to "Geany PT", and
    // English to the untranslated Name.
    temp_.write("system/share/applications/geany.desktop",
                "[Desktop Entry]\nType=Application\nName=Geany\nName[pt]=Geany PT\n"
                "Exec=geany %F\nMimeType=text/plain;\n");
    use_lang(TestLang::english);
    // "Geany" sorts before "Mousepad (US)".
    EXPECT_EQ(run({"list", "text_editor"}).out,
              "[text_editor (current)]\n"
              "   geany                Geany (geany.desktop)\n"
              " * mousepad             Mousepad (US) (org.xfce.mousepad.desktop)\n"
              "\n");
    use_lang(TestLang::portuguese);
    // The order is reversed: "Editor de texto Mousepad" sorts before "Geany PT".
    EXPECT_EQ(run({"list", "text_editor"}).out,
              "[text_editor (atual)]\n"
              " * mousepad             Editor de texto Mousepad (org.xfce.mousepad.desktop)\n"
              "   geany                Geany PT (geany.desktop)\n"
              "\n");
}

// A wrong category is a usage error: status 2, the message on standard error, and nothing on
// standard output that a script could mistake for a result.
TEST_F(ListCommand, UnknownCategoryPrintsNothingOnStandardOutput) {
    add_program("kitty");
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // The byte 0xE9 has no continuation bytes after it, so the argument is not valid UTF-8.
        // The message must show U+FFFD (EF BF BD) in its place, while the readable part
        // "launchers" is kept.
        const CliOutput result = run({"list", "launchers\xe9"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The valid keys are untranslated in both messages and come in the order in which `list`
        // prints the categories.
        EXPECT_EQ(result.err,
                  lang == TestLang::portuguese
                      ? "vorlen-default-apps: categoria desconhecida 'launchers\xEF\xBF\xBD' "
                        "(válidas: terminal, file_manager, text_editor, terminal_editor, browser, "
                        "image_viewer, pdf_viewer, video_player, audio_player, archive, "
                        "launcher)\n"
                      : "vorlen-default-apps: unknown category 'launchers\xEF\xBF\xBD' (valid: "
                        "terminal, file_manager, text_editor, terminal_editor, browser, "
                        "image_viewer, pdf_viewer, video_player, audio_player, archive, "
                        "launcher)\n");
    }
}

// The --ids form is meant for scripts: its text must not depend on the language, and an empty
// result is a success.
TEST_F(ListCommand, IdsFormHoldsOnlyTheInstalledIds) {
    add_program("kitty");
    add_program("foot");
    add_program("firefox");
    add_program("nvim");
    add_desktop_entry("chromium.desktop", "Chromium", "/usr/bin/chromium %U", /*system=*/true);
    // The saved choice must leave no trace in this form: foot comes first because "Foot" sorts
    // before "Kitty", not because it is the default.
    save_defaults("{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // One category: the ids in the order of `list`, no header, marker, name or empty line.
        CliOutput result = run({"list", "--ids", "browser"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "chromium\nfirefox\n");
        EXPECT_EQ(result.err, "");
        result = run({"list", "--ids", "terminal"});
        EXPECT_EQ(result.out, "foot\nkitty\n");

        // Every category: key, a tab and the id; categories with nothing installed give no line.
        result = run({"list", "--ids"});
        EXPECT_EQ(result.status, 0);
        // Categories follow the order of `list`, and within each one its rows do too, so both
        // terminal lines come before the one for nvim.
        EXPECT_EQ(result.out,
                  "terminal\tfoot\nterminal\tkitty\nterminal_editor\tnvim\n"
                  "browser\tchromium\nbrowser\tfirefox\n");
        EXPECT_EQ(result.err, "");
    }

    // Nothing installed in the category: nothing at all, and still success.
    EXPECT_EQ(run({"list", "--ids", "launcher"}).out, "");
    // The status comes from a second run of the same command. It is 0, so a script has to tell "no
    // program installed" from the empty output and not from a failure.
    EXPECT_EQ(run({"list", "--ids", "launcher"}).status, 0);
}

// The category is checked in the --ids form just as in the plain one, with the same message and
// status 2.
TEST_F(ListCommand, IdsFormWithAnUnknownCategoryIsAWrongCommandLine) {
    add_program("kitty");
    use_lang(TestLang::english);
    // Keys are compared with their case: "Terminal" is not the category `terminal`, even though a
    // terminal is installed.
    const CliOutput result = run({"list", "--ids", "Terminal"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: unknown category 'Terminal' (valid: terminal, file_manager, "
              "text_editor, terminal_editor, browser, image_viewer, pdf_viewer, video_player, "
              "audio_player, archive, launcher)\n");
    // Only the word right after `list` is the option: later it is the category word.
    EXPECT_EQ(run({"list", "terminal", "--ids"}).out.substr(0, 21), "[terminal (current)]\n");
    // The option is case-sensitive as well. "--IDS" is not recognised, so it is taken for a
    // category, and an unknown one gives status 2.
    EXPECT_EQ(run({"list", "--IDS"}).status, 2);
}

}  // namespace
}  // namespace vorlen::testing
