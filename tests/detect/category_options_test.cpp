/*
 * Checks the way from desktop entry to program option: which program id an entry gets, which
 * categories it serves, how entries of one program merge into one option, and how typed text finds
 * an option. The plain tests build entries in memory, many of them through entry_of, while the
 * OptionsBeyondCatalog fixture writes the same texts into a temporary XDG tree and scans it. That
 * scan is a snapshot kept in entries_, so a test that adds or removes files has to scan again
 * before it asks for options.
 */
#include "detect/category_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog/mime_types.h"
#include "detect/debian_entries.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::entry_of;
namespace shipped = testing::shipped;

// The id is the last path component of the program that really runs, so wrappers are looked
// through: env and its A=1 are skipped, and flatpak gives way to its --command (brave) or, without
// one, to the end of the application id in lower case (org.videolan.VLC gives vlc). Elsewhere case
// is kept, as in Tool.AppImage, and a trailing slash does not count, so /opt/app/bin/ gives bin.
// The sh -c line gives no id at all.
TEST(EntryProgramId, IsTheProgramAsSetSavesATypedDesktopId) {
    struct Case {
        std::string exec;
        std::optional<std::string> id;
    };
    const std::vector<Case> cases = {
        {"gthumb %U", "gthumb"},
        {"/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=brave --file-forwarding "
         "com.brave.Browser @@u %U @@",
         "brave"},
        {"flatpak run org.videolan.VLC", "vlc"},
        {"/home/ana/Apps/Tool.AppImage %U", "Tool.AppImage"},
        {"env A=1 /opt/app/bin/ %f", "bin"},
        {"sh -c 'x'", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        // The entry carries what exec_program made of the Exec value, so the two functions are
        // checked as one chain and a failure here may lie in either.
        DesktopEntry entry{"x.desktop", "X", exec_program(c.exec)};
        EXPECT_EQ(entry_program_id(entry), c.id);
    }
    // A last component that is not UTF-8 leaves the program whole.
    const DesktopEntry odd{"odd.desktop", "Odd", "/opt/\xff"};
    // The byte 0xff cannot occur in UTF-8. The program is set directly here, without exec_program,
    // and an optional without a value would also fail this comparison.
    EXPECT_EQ(entry_program_id(odd), "/opt/\xff");
}

// An entry serves a category when its types name the category's main type, directly or through an
// alias: audio/x-mp3 stands for audio/mpeg in the table, so Tapes is an audio player. The terminal
// category has no main type, and XTerm gets it without declaring any type. gThumb's import entry
// runs gthumb too but declares only x-content types, so it serves nothing.
TEST(EntryServes, TheMainTypeTheTerminalKeysOrAnAlias) {
    MimeAliases aliases = parse_mime_aliases("audio/mp3 audio/mpeg\naudio/x-mp3 audio/mpeg\n");
    DesktopEntry alias_only{"tapes.desktop", "Tapes", "tapes"};
    alias_only.mime_types = "audio/x-mp3;";
    DesktopEntry vim_like{"vim.desktop", "Vim", "vim"};
    // text/plain is the main type of both editor categories. Terminal=true adds the terminal
    // editor without taking the text editor away, while KWrite, without that key, serves the text
    // editor alone.
    vim_like.mime_types = "text/x-c;text/plain;";
    vim_like.terminal = true;

    struct Case {
        std::string name;
        DesktopEntry entry;
        std::vector<Category> serves;
    };
    const std::vector<Case> cases = {
        {"gThumb", entry_of(shipped::gthumb), {Category::image_viewer}},
        {"gThumb's import entry", entry_of(shipped::gthumb_import), {}},
        // image/* is no declaration of image/png.
        {"Atril", entry_of(shipped::atril), {Category::pdf_viewer}},
        {"KWrite", entry_of(shipped::kwrite), {Category::text_editor}},
        {"Haruna", entry_of(shipped::haruna), {Category::video_player, Category::audio_player}},
        {"XTerm", entry_of(shipped::xterm), {Category::terminal}},
        {"flatpak Brave",
         entry_of(shipped::brave_flatpak),
         {Category::browser, Category::image_viewer, Category::pdf_viewer}},
        {"Thunar", entry_of(shipped::thunar), {Category::file_manager}},
        {"an alias of the main type", alias_only, {Category::audio_player}},
        {"Terminal=true and text/plain",
         vim_like,
         {Category::text_editor, Category::terminal_editor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Category> got;
        for (Category category : kAllCategories) {
            // The matches are gathered in the order of kAllCategories and compared as a vector, so
            // each expected list above has to follow that order too, as Brave's browser, image
            // viewer, PDF viewer does.
            if (entry_serves(c.entry, category, aliases)) got.push_back(category);
        }
        EXPECT_EQ(got, c.serves);
    }
    // Without the alias table, the alias is just another type.
    EXPECT_FALSE(entry_serves(alias_only, Category::audio_player, MimeAliases{}));
}

// These strings are what an entry has to declare to serve a category, so changing one changes
// which programs are offered. The two editors share a type, and the terminal and the launcher have
// an empty one, which means that no declared type can bring an entry into them.
TEST(MainType, OneTypePerCategoryThatOpensFiles) {
    EXPECT_EQ(main_type(Category::text_editor), "text/plain");
    EXPECT_EQ(main_type(Category::terminal_editor), "text/plain");
    EXPECT_EQ(main_type(Category::browser), "x-scheme-handler/https");
    EXPECT_EQ(main_type(Category::image_viewer), "image/png");
    EXPECT_EQ(main_type(Category::pdf_viewer), "application/pdf");
    EXPECT_EQ(main_type(Category::video_player), "video/mp4");
    EXPECT_EQ(main_type(Category::audio_player), "audio/mpeg");
    EXPECT_EQ(main_type(Category::archive), "application/zip");
    EXPECT_EQ(main_type(Category::file_manager), "inode/directory");
    EXPECT_EQ(main_type(Category::terminal), "");
    EXPECT_EQ(main_type(Category::launcher), "");
}

// Debian's entries side by side in a system folder, as a desktop with gThumb, Atril, KWrite,
// Haruna, XTerm, a flatpak Brave and some catalogue programs has them.
class OptionsBeyondCatalog : public ::testing::Test {
  protected:
    // The variables have to be set before the scan at the end, which finds its folders through
    // them. PATH points into the temporary tree as well: atril.desktop says TryExec=atril, and
    // without the executable written here the scan would not count Atril as installed.
    void SetUp() override {
        env_.set("HOME", tmp_.path());
        env_.set("XDG_DATA_HOME", tmp_.file("user"));
        env_.set("XDG_DATA_DIRS", tmp_.file("sys"));
        env_.set("PATH", tmp_.file("bin"));
        tmp_.write_executable("bin/atril", "#!/bin/sh\n");
        for (const testing::ShippedEntry* entry :
             {&shipped::gthumb, &shipped::gthumb_import, &shipped::atril, &shipped::kwrite,
              &shipped::haruna, &shipped::xterm, &shipped::uxterm, &shipped::brave_flatpak,
              &shipped::eog, &shipped::mousepad, &shipped::firefox_esr, &shipped::thunar}) {
            add(*entry);
        }
        entries_ = scan_desktop_entries();
    }

    // The shipped file name is kept because it becomes the desktop id that the rows are compared
    // with.
    void add(const testing::ShippedEntry& entry) {
        tmp_.write("sys/applications/" + std::string(entry.file), entry.text);
    }

    // The fields of an InstalledApp that these tests compare, in one value with a memberwise ==.
    // The tui field defaults to false, so a row for a graphical program can leave it out.
    struct Row {
        std::string id;
        std::string name;
        std::string desktop_id;
        std::string icon;
        bool tui = false;
        bool operator==(const Row&) const = default;
    };

    // The alias table is empty here, so only types declared literally count. The order of the
    // options is kept, which makes it part of what the tests check. A null user_defaults means
    // that the user has chosen nothing.
    std::vector<Row> rows(Category category, Lang lang = Lang::english,
                          const TypeDefaults* user_defaults = nullptr) {
        std::vector<Row> out;
        for (const InstalledApp& app :
             options_beyond_catalog(category, entries_, MimeAliases{}, user_defaults, lang)) {
            // An option without a desktop id shows as "-", which cannot be mistaken for a real id
            // or for an empty one.
            out.push_back({app.id, app.name, app.desktop_id.value_or("-"), app.icon, app.tui});
        }
        return out;
    }

    // Members are destroyed in reverse order, so env_ goes before the folder that its variables
    // point into.
    testing::TempDir tmp_;
    testing::EnvGuard env_;
    // What the last scan found. Files written later are not in it until scan_desktop_entries runs
    // again.
    std::vector<DesktopEntry> entries_;
};

// One program may be offered in several categories, as Brave is here in three, but once in each.
// Firefox ESR has no Icon key, hence its empty icon.
TEST_F(OptionsBeyondCatalog, EveryInstalledProgramThatServesTheCategoryButTheCatalogues) {
    // eog, Mousepad and Thunar are catalogue programs of their categories: they are not
    // offered again.
    EXPECT_EQ(rows(Category::image_viewer),
              (std::vector<Row>{
                  {"brave", "Brave Web Browser", "com.brave.Browser.desktop", "com.brave.Browser"},
                  {"firefox-esr", "Firefox ESR", "firefox-esr.desktop", ""},
                  {"gthumb", "gThumb", "org.gnome.gThumb.desktop", "org.gnome.gThumb"}}));
    // Firefox ESR is missing here because its entry declares image/png and https but not
    // application/pdf.
    EXPECT_EQ(rows(Category::pdf_viewer),
              (std::vector<Row>{{"atril", "Atril Document Viewer", "atril.desktop", "atril"},
                                {"brave", "Brave Web Browser", "com.brave.Browser.desktop",
                                 "com.brave.Browser"}}));
    EXPECT_EQ(rows(Category::browser),
              (std::vector<Row>{
                  {"brave", "Brave Web Browser", "com.brave.Browser.desktop", "com.brave.Browser"},
                  {"firefox-esr", "Firefox ESR", "firefox-esr.desktop", ""}}));
    EXPECT_EQ(rows(Category::text_editor),
              (std::vector<Row>{{"kwrite", "KWrite", "org.kde.kwrite.desktop", "kwrite"}}));
    EXPECT_EQ(
        rows(Category::video_player),
        (std::vector<Row>{{"haruna", "Haruna Media Player", "org.kde.haruna.desktop", "haruna"}}));
    EXPECT_EQ(
        rows(Category::audio_player),
        (std::vector<Row>{{"haruna", "Haruna Media Player", "org.kde.haruna.desktop", "haruna"}}));
    // UXTerm and XTerm share an icon but run different programs, so they stay two options.
    EXPECT_EQ(rows(Category::terminal),
              (std::vector<Row>{{"uxterm", "UXTerm", "debian-uxterm.desktop", "mini.xterm"},
                                {"xterm", "XTerm", "debian-xterm.desktop", "mini.xterm"}}));
    EXPECT_TRUE(rows(Category::file_manager).empty());
    // No entry of the fixture has Terminal=true, so the terminal editor stays empty, and none
    // declares application/zip: Atril's application/epub+zip is another type.
    EXPECT_TRUE(rows(Category::terminal_editor).empty());
    EXPECT_TRUE(rows(Category::archive).empty());
    EXPECT_TRUE(rows(Category::launcher).empty());
}

// The language changes the name but not the order: Atril is still in front of Brave in Portuguese,
// although "Visualizador" would sort after "Brave". Taking front() needs a list that is not empty,
// which the fixture's Atril and Haruna provide.
TEST_F(OptionsBeyondCatalog, NamesComeInTheLanguage) {
    // Name[pt_BR] first; Haruna has only Name[pt].
    EXPECT_EQ(rows(Category::pdf_viewer, Lang::portuguese).front().name,
              "Visualizador de Documentos Atril");
    EXPECT_EQ(rows(Category::video_player, Lang::portuguese).front().name,
              "Leitor Multim\u00E9dia Haruna");
    EXPECT_EQ(rows(Category::video_player, Lang::english).front().name, "Haruna Media Player");
}

TEST_F(OptionsBeyondCatalog, EntriesOfOneProgramAreOneOptionWithTheEntryOfTheProgramsRule) {
    // A second gThumb entry that declares PNG alone, in the user's folder: gThumb's own entry
    // declares more of the category's types and stays the option's entry; the user's choice of
    // the other one in mimeapps.list turns it round, as it does for Apply.
    tmp_.write("user/applications/gthumb-png.desktop",
               "[Desktop Entry]\nType=Application\nName=gThumb PNG\nExec=/usr/bin/gthumb %f\n"
               "MimeType=image/png;\n");
    // Both entries now lead to the id gthumb, one from "gthumb" and one from "/usr/bin/gthumb", so
    // there are still three options and not four.
    entries_ = scan_desktop_entries();
    const std::vector<Row> got = rows(Category::image_viewer);
    // An assertion that stops the test, since got[2] would be out of range in a shorter list.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], (Row{"gthumb", "gThumb", "org.gnome.gThumb.desktop", "org.gnome.gThumb"}));

    // The key is the category's main type and the value a list of desktop ids, with the .desktop
    // ending. The name and the icon follow the chosen entry, so the icon becomes empty, while the
    // id stays gthumb.
    const TypeDefaults user_defaults = {{"image/png", {"gthumb-png.desktop"}}};
    const std::vector<Row> chosen = rows(Category::image_viewer, Lang::english, &user_defaults);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[2], (Row{"gthumb", "gThumb PNG", "gthumb-png.desktop", ""}));
}

// The pass for every category at once gives each category what its own call gives, with the
// user's choices too.
TEST_F(OptionsBeyondCatalog, AllCategoriesAtOnceAgreeWithEachOnItsOwn) {
    // This entry declares the main types of three categories, so the choice between gThumb's
    // entries has to be made for each category by itself: the user prefers this one for image/png
    // and KWrite for text/plain.
    tmp_.write("user/applications/gthumb-png.desktop",
               "[Desktop Entry]\nType=Application\nName=gThumb PNG\nExec=/usr/bin/gthumb %f\n"
               "MimeType=image/png;video/mp4;text/plain;\n");
    entries_ = scan_desktop_entries();
    const TypeDefaults user_defaults = {{"image/png", {"gthumb-png.desktop"}},
                                        {"text/plain", {"org.kde.kwrite.desktop"}}};
    const MimeAliases aliases = parse_mime_aliases("audio/x-mp3 audio/mpeg\n");
    // The cast gives both elements of the braced list one type; a bare nullptr beside a pointer
    // would not let the compiler deduce it.
    for (const TypeDefaults* chosen : {static_cast<const TypeDefaults*>(nullptr), &user_defaults}) {
        const auto all = options_beyond_catalog_of_all(entries_, aliases, chosen, Lang::portuguese);
        for (const Category category : kAllCategories) {
            SCOPED_TRACE(std::string(category_key(category)));
            const std::vector<InstalledApp> alone =
                options_beyond_catalog(category, entries_, aliases, chosen, Lang::portuguese);
            const std::vector<InstalledApp>& together = all[category_index(category)];
            // Equal sizes come first because the loop indexes both lists with the same i.
            ASSERT_EQ(together.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i) {
                EXPECT_EQ(together[i].id, alone[i].id);
                EXPECT_EQ(together[i].name, alone[i].name);
                EXPECT_EQ(together[i].desktop_id, alone[i].desktop_id);
            }
        }
    }
    // Two empty lists would agree as well, so this makes sure that the pass for all categories
    // finds something.
    EXPECT_FALSE(options_beyond_catalog_of_all(entries_, aliases, nullptr, Lang::english)
                     [category_index(Category::video_player)]
                         .empty());
}

// Both removals need a new scan to show. The user's file hides the system's because it has the
// same name and so the same desktop id; UXTerm has its own id and stays.
TEST_F(OptionsBeyondCatalog, OnlyInstalledEntriesCount) {
    // Atril's TryExec program gone: its entry is not installed. A file of the user's that says
    // Hidden=true removes XTerm.
    ASSERT_EQ(::unlink(tmp_.file("bin/atril").c_str()), 0);
    tmp_.write("user/applications/debian-xterm.desktop", "[Desktop Entry]\nHidden=true\n");
    entries_ = scan_desktop_entries();
    EXPECT_EQ(rows(Category::pdf_viewer),
              (std::vector<Row>{{"brave", "Brave Web Browser", "com.brave.Browser.desktop",
                                 "com.brave.Browser"}}));
    EXPECT_EQ(rows(Category::terminal),
              (std::vector<Row>{{"uxterm", "UXTerm", "debian-uxterm.desktop", "mini.xterm"}}));
}

// Terminal=true in the entry becomes tui in the option, in both editor categories. The id comes
// from the program and not from the file: hx.desktop runs hx-editor, so its id is hx-editor.
TEST_F(OptionsBeyondCatalog, ATerminalProgramIsMarkedAsOne) {
    tmp_.write("sys/applications/vim.desktop",
               "[Desktop Entry]\nName=Vim\nExec=vim %F\nTerminal=true\nType=Application\n"
               "Icon=gvim\nMimeType=text/english;text/plain;text/x-makefile;\n");
    tmp_.write("sys/applications/hx.desktop",
               "[Desktop Entry]\nName=Helix Editor\nExec=hx-editor %F\nTerminal=true\n"
               "Type=Application\nMimeType=text/plain;\n");
    entries_ = scan_desktop_entries();
    // vim is a catalogue program of the terminal editor, not of the text editor.
    EXPECT_EQ(rows(Category::terminal_editor),
              (std::vector<Row>{{"hx-editor", "Helix Editor", "hx.desktop", "", true}}));
    EXPECT_EQ(rows(Category::text_editor),
              (std::vector<Row>{{"hx-editor", "Helix Editor", "hx.desktop", "", true},
                                {"kwrite", "KWrite", "org.kde.kwrite.desktop", "kwrite", false},
                                {"vim", "Vim", "vim.desktop", "gvim", true}}));
}

// Unlike the calls in rows(), installed_apps takes no alias table, so the file under sys/mime is
// the way for Ark's type to count as application/zip. It has to be written before the call.
TEST_F(OptionsBeyondCatalog, InstalledAppsGivesThemAfterTheCatalogueReadingTheSystemsAliases) {
    // An archiver that declares only an alias of application/zip, known from the shared MIME
    // database's aliases file of the system folder.
    tmp_.write("sys/mime/aliases",
               "application/x-zip-compressed application/zip\naudio/x-mp3 audio/mpeg\n");
    tmp_.write("sys/applications/org.kde.ark.desktop",
               "[Desktop Entry]\nType=Application\nName=Ark\nExec=ark --batch %U\n"
               "MimeType=application/x-zip-compressed;application/x-tar;\n");
    tmp_.write("sys/applications/mpv.desktop",
               "[Desktop Entry]\nType=Application\nName=mpv Media Player\nExec=mpv %U\n"
               "MimeType=audio/mpeg;video/mp4;\n");
    entries_ = scan_desktop_entries();

    // Id and name are joined into one string, so one comparison covers both, along with the order.
    std::vector<std::string> archive;
    for (const InstalledApp& app :
         installed_apps(Category::archive, entries_, nullptr, Lang::english)) {
        archive.push_back(app.id + " " + app.name);
    }
    EXPECT_EQ(archive, (std::vector<std::string>{"ark Ark"}));

    // The catalogue's mpv first, then Haruna.
    std::vector<std::string> audio;
    for (const InstalledApp& app :
         installed_apps(Category::audio_player, entries_, nullptr, Lang::portuguese)) {
        audio.push_back(app.id + " " + app.name);
    }
    // The order is not alphabetical, since mpv comes before haruna. mpv's entry has only a plain
    // Name, which serves for Portuguese too.
    EXPECT_EQ(audio, (std::vector<std::string>{"mpv mpv Media Player",
                                               "haruna Leitor Multim\u00E9dia Haruna"}));

    // All categories at once give the same.
    const auto all = installed_apps_of_all(entries_, nullptr, Lang::portuguese);
    // Whole options are compared here, so the == of InstalledApp decides what has to agree.
    for (Category category : kAllCategories) {
        SCOPED_TRACE(std::string(category_key(category)));
        EXPECT_EQ(all[category_index(category)],
                  installed_apps(category, entries_, nullptr, Lang::portuguese));
    }
}

// Spaces around the typed text and upper or lower case do not matter, also beyond ASCII, as the
// accented first letter shows. The .desktop ending may be left off a desktop id but not added to a
// program id: gthumb.desktop finds nothing. A part of a name such as "Brave Web" does not match,
// nor does blank text.
TEST(FindOption, ByIdDesktopIdOrShownNameAsCatalogueEntriesAreFound) {
    const std::vector<InstalledApp> options = {
        {"brave", "Brave Web Browser", "com.brave.Browser.desktop", false},
        {"gthumb", "Visualizador gThumb", "org.gnome.gThumb.desktop", false},
        {"tool", "\u00C9diteur", std::nullopt, false},
    };
    struct Case {
        std::string typed;
        std::string id;  // empty: none
    };
    const std::vector<Case> cases = {
        {"brave", "brave"},
        {" Brave ", "brave"},
        {"com.brave.Browser.desktop", "brave"},
        {"com.brave.browser", "brave"},
        {"brave web browser", "brave"},
        {"visualizador GTHUMB", "gthumb"},
        {"\u00E9diteur", "tool"},
        {"org.gnome.gThumb", "gthumb"},
        {"gthumb.desktop", ""},
        {"Brave Web", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        const InstalledApp* found = find_option(options, c.typed);
        // A null result is turned into an empty string, the mark for "none" in the table, before
        // anything is read through the pointer.
        EXPECT_EQ(found != nullptr ? found->id : std::string(), c.id);
    }
}

}  // namespace
}  // namespace vorlen
