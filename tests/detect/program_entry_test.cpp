/*
 * Checks which desktop entry is chosen for a program when several scanned entries run it, first
 * with entries shipped by Debian packages, then with small made-up ones. A rule built from
 * category, program and optional user defaults is applied to the scanned entries. Entries are
 * ranked by the user's default, then the number of the category's types declared, the catalogue's
 * id, the program's name as id, an Exec that takes files, and last the scan order. The one-shot
 * lookup, the pairwise comparison, the chooser fed entry by entry and the installed-apps listing
 * are held to the same ranking.
 */
#include "detect/program_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/mime_types.h"
#include "detect/debian_entries.h"
#include "detect/installed.h"

namespace vorlen {
namespace {

using testing::entry_of;
using testing::ShippedEntry;
namespace shipped = testing::shipped;

// Builds the rule and runs the choice in one step. A null result becomes "(none)", so a test can
// compare plain strings whether or not an entry was chosen.
std::string chosen_id(Category category, std::string_view program,
                      std::span<const DesktopEntry> entries,
                      const TypeDefaults* user_defaults = nullptr) {
    const DesktopEntry* found =
        program_entry(entries, entry_rule(category, program, user_defaults));
    return found == nullptr ? "(none)" : found->desktop_id.str();
}

// The packages put entries that run the same program side by side, and the folder listing may
// give any of them first: the program's own entry is chosen in either order, and `list` shows
// its name.
TEST(ProgramEntry, ChoosesTheProgramsOwnEntryAmongDebiansEntries) {
    // In each case the expected entry stands last in files, so the plain order offers the rivals
    // first and the reversed order offers them after it. A choice that merely took the first or
    // the last match would fail one of the two.
    const struct {
        const char* name;
        Category category;
        const char* program;
        std::vector<const ShippedEntry*> files;
        const char* expected_id;
        const char* expected_name;
    } cases[] = {
        {"the editor, not its settings",
         Category::text_editor,
         "mousepad",
         {&shipped::mousepad_settings, &shipped::mousepad},
         "org.xfce.mousepad.desktop",
         "Mousepad"},
        {"the file manager, not its bulk renamer",
         Category::file_manager,
         "thunar",
         {&shipped::thunar_bulk_rename, &shipped::thunar_settings, &shipped::thunar},
         "thunar.desktop",
         "Thunar File Manager"},
        {"the terminal, not its settings",
         Category::terminal,
         "xfce4-terminal",
         {&shipped::xfce4_terminal_settings, &shipped::xfce4_terminal},
         "xfce4-terminal.desktop",
         "Xfce Terminal"},
        {"the video player, not its disc entry",
         Category::video_player,
         "vlc",
         {&shipped::vlc_openbd, &shipped::vlc},
         "vlc.desktop",
         "VLC media player"},
        {"the audio player, not its disc entry",
         Category::audio_player,
         "vlc",
         {&shipped::vlc_openbd, &shipped::vlc},
         "vlc.desktop",
         "VLC media player"},
        {"gedit's own entry, not the catalogue's id of another editor",
         Category::text_editor,
         "gedit",
         {&shipped::gnome_text_editor, &shipped::gedit},
         "org.gnome.gedit.desktop",
         "gedit"},
        {"gnome-text-editor's entry",
         Category::text_editor,
         "gnome-text-editor",
         {&shipped::gedit, &shipped::gnome_text_editor},
         "org.gnome.TextEditor.desktop",
         "Text Editor"},
        // Two installs of one program that declare the same types: the catalogue's id.
        {"a flatpak beside the package",
         Category::video_player,
         "vlc",
         {&shipped::vlc, &shipped::vlc_flatpak},
         "org.videolan.VLC.desktop",
         "VLC media player"},
    };
    for (const auto& c : cases) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
            std::vector<DesktopEntry> entries;
            for (const ShippedEntry* file : c.files) entries.push_back(entry_of(*file));
            if (reversed) std::reverse(entries.begin(), entries.end());
            EXPECT_EQ(chosen_id(c.category, c.program, entries), c.expected_id);

            // The listing has to agree with the direct choice: the app whose id is the program
            // carries the name and the desktop id of the chosen entry, not those of whichever
            // entry was scanned first.
            const std::vector<InstalledApp> apps = installed_apps(c.category, entries);
            const auto app = std::find_if(apps.begin(), apps.end(),
                                          [&](const InstalledApp& a) { return a.id == c.program; });
            // Stops the test here if the program is not listed, because the next lines dereference
            // the iterator.
            ASSERT_NE(app, apps.end());
            EXPECT_EQ(app->name, c.expected_name);
            EXPECT_EQ(app->desktop_id, c.expected_id);
            const auto all = installed_apps_of_all(entries);
            // The scan of all categories at once must give, at this category's index, the same
            // list as the scan of the one category.
            EXPECT_EQ(all[category_index(c.category)], apps);
        }
    }
}

// The id fills the first two fields, so it also serves as the display name. With the defaults an
// entry declares no types and takes no files, which leaves those criteria level unless a case sets
// them.
DesktopEntry made(std::string id, std::string program, std::string mime_types = "",
                  bool opens_files = false) {
    return DesktopEntry{id, id, std::move(program), std::move(mime_types), opens_files};
}

// Each criterion decides only between entries equal in those before it.
TEST(ProgramEntry, WeighsTheCriteriaInOrder) {
    // The user's own mimeapps.list gives video/mp4 and video/webm to chosen.desktop.
    const TypeDefaults user = {
        {"video/mp4", {"gone.desktop", "chosen.desktop"}},
        {"video/webm", {"chosen.desktop"}},
        {"text/plain", {"settings.desktop"}},
    };
    // Each worse entry usually wins on a later criterion, so a swapped order of criteria shows up.
    // In the first case it declares three video types, has the catalogue's id and takes files, yet
    // loses: gone.desktop is not among the entries, so the user's video/mp4 line falls to
    // chosen.desktop. In the image viewer case the worse entry declares three types, but none
    // counts, so it loses by 0 to 1.
    const struct {
        const char* name;
        Category category;
        const char* program;
        DesktopEntry better;
        DesktopEntry worse;
        const TypeDefaults* user_defaults;
    } cases[] = {
        {"the user's entry over one that declares more types", Category::video_player, "vlc",
         made("chosen.desktop", "vlc", "video/mp4;"),
         made("org.videolan.VLC.desktop", "vlc", "video/mp4;video/webm;video/ogg;", true), &user},
        {"an entry the user names but that declares none of the types does not count",
         Category::text_editor, "mousepad",
         made("org.xfce.mousepad.desktop", "mousepad", "text/plain;"),
         made("settings.desktop", "mousepad"), &user},
        {"more declared types over the catalogue's id", Category::video_player, "vlc",
         made("vlc.desktop", "/usr/bin/vlc", "video/mp4;video/webm;"),
         made("org.videolan.VLC.desktop", "vlc", "video/mp4;application/x-unknown;"), nullptr},
        {"types outside the category do not count", Category::image_viewer, "eog",
         made("org.gnome.eog.desktop", "eog", "image/png;"),
         made("eog-extra.desktop", "eog", "image/x-unknown;image/x-other;text/plain;"), nullptr},
        {"the catalogue's id over the program's name", Category::video_player, "vlc",
         made("org.videolan.VLC.desktop", "vlc"), made("vlc.desktop", "vlc", "", true), nullptr},
        {"the program's name over an Exec that takes files", Category::terminal, "kitty",
         made("kitty.desktop", "kitty"), made("kitty-open.desktop", "kitty", "", true), nullptr},
        {"an Exec that takes files", Category::terminal, "foot",
         made("foot-b.desktop", "foot", "", true), made("foot-a.desktop", "foot"), nullptr},
        {"folders count for the file manager", Category::file_manager, "thunar",
         made("thunar-b.desktop", "thunar", "inode/directory;"),
         made("thunar.desktop", "thunar", "", true), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryRule rule = entry_rule(c.category, c.program, c.user_defaults);
        for (const bool better_first : {true, false}) {
            // Both orders are tried so that the scan order, which settles ties, cannot be what
            // makes the better entry win.
            const std::vector<DesktopEntry> entries =
                better_first ? std::vector<DesktopEntry>{c.better, c.worse}
                             : std::vector<DesktopEntry>{c.worse, c.better};
            EXPECT_EQ(chosen_id(c.category, c.program, entries, c.user_defaults),
                      c.better.desktop_id);
            // The comparison must be strict: true one way round and false the other. It takes the
            // whole list as well, since which id a user's line stands for depends on the entries
            // that were scanned.
            EXPECT_TRUE(prefers_entry(c.better, c.worse, rule, entries));
            EXPECT_FALSE(prefers_entry(c.worse, c.better, rule, entries));
        }
    }
}

TEST(ProgramEntry, EqualEntriesKeepScanOrderAndOthersAreNotCandidates) {
    // The first entry runs mpv-helper, which is not mpv although its name begins so, and it must
    // not be chosen even though it comes first and takes files. The other two both run mpv, one by
    // bare name and one by full path, and are level on all the criteria.
    const std::vector<DesktopEntry> entries = {
        made("other.desktop", "/usr/bin/mpv-helper", "video/mp4;", true),
        made("mpv-x11.desktop", "mpv", "video/mp4;"),
        made("mpv-wayland.desktop", "/usr/bin/mpv", "video/mp4;"),
    };
    EXPECT_EQ(chosen_id(Category::video_player, "mpv", entries), "mpv-x11.desktop");
    // Even the earlier of two equal entries is not preferred over the later. The scan order is
    // kept because a later entry replaces the current choice only when it is strictly better.
    EXPECT_FALSE(
        prefers_entry(entries[1], entries[2], entry_rule(Category::video_player, "mpv"), entries));
    EXPECT_EQ(chosen_id(Category::video_player, "celluloid", entries), "(none)");
    EXPECT_EQ(chosen_id(Category::video_player, "mpv", {}), "(none)");
}

// The user's line counts as the desktop reads it: its first id that names a scanned entry.
TEST(ProgramEntry, TheUsersLineCountsByItsFirstInstalledId) {
    const std::vector<DesktopEntry> entries = {
        made("org.videolan.VLC.desktop", "vlc", "video/mp4;"),
        made("vlc.desktop", "/usr/bin/vlc", "video/mp4;"),
        made("mpv.desktop", "mpv", "video/mp4;"),
    };
    // mpv.desktop was scanned, so it takes the line although it runs another program. vlc.desktop
    // gains nothing from standing second, and with one declared type each the catalogue's id
    // decides.
    const TypeDefaults behind_another = {{"video/mp4", {"mpv.desktop", "vlc.desktop"}}};
    EXPECT_EQ(chosen_id(Category::video_player, "vlc", entries, &behind_another),
              "org.videolan.VLC.desktop");
    // No scanned entry has the id gone.desktop, so the line passes to vlc.desktop, and the user's
    // choice then outweighs the catalogue's id.
    const TypeDefaults behind_a_missing_one = {{"video/mp4", {"gone.desktop", "vlc.desktop"}}};
    EXPECT_EQ(chosen_id(Category::video_player, "vlc", entries, &behind_a_missing_one),
              "vlc.desktop");
    // Categories without types never look at the user's file.
    const TypeDefaults any = {{"video/mp4", {"vlc.desktop"}}};
    EXPECT_EQ(chosen_id(Category::launcher, "vlc", entries, &any), "org.videolan.VLC.desktop");
}

// Choosers that share their set-ups choose what each would alone: a set-up is shared only
// between rules of the same types, the same user's file and the same entries.
TEST(ProgramEntry, SharedSetUpsKeepEachRulesOwnTypesAndUsersFile) {
    // Of the video types, chosen.desktop declares one and org.videolan.VLC.desktop three; of the
    // audio types, chosen.desktop declares one and vlc-audio.desktop three. Without the user's
    // file the winner therefore changes with the category.
    const std::vector<DesktopEntry> entries = {
        made("chosen.desktop", "vlc", "video/mp4;audio/flac;"),
        made("org.videolan.VLC.desktop", "vlc", "video/mp4;video/webm;video/ogg;", true),
        made("vlc-audio.desktop", "vlc", "audio/flac;audio/ogg;audio/mpeg;"),
    };
    // Leaves out vlc-audio.desktop, so that for audio without the user's file the single
    // audio/flac of chosen.desktop is enough to win.
    const std::vector<DesktopEntry> fewer(entries.begin(), entries.begin() + 2);
    const TypeDefaults user = {{"video/mp4", {"chosen.desktop"}},
                               {"audio/flac", {"chosen.desktop"}}};
    // Some rows differ in just one input and expect different answers: the first two in the user's
    // file, the second and third in the category, the third and fifth in the entries. A set-up
    // reused across such a pair would give a wrong id.
    const struct {
        Category category;
        const TypeDefaults* user_defaults;
        const std::vector<DesktopEntry>* entries;
        const char* expected;
    } cases[] = {
        {Category::video_player, &user, &entries, "chosen.desktop"},
        {Category::video_player, nullptr, &entries, "org.videolan.VLC.desktop"},
        {Category::audio_player, nullptr, &entries, "vlc-audio.desktop"},
        {Category::audio_player, &user, &entries, "chosen.desktop"},
        {Category::audio_player, nullptr, &fewer, "chosen.desktop"},
        {Category::video_player, &user, &fewer, "chosen.desktop"},
    };
    // Lives outside both loops so that set-ups made for one rule are still there when the next
    // chooser is built.
    EntryChooser::SharedSetups setups;
    // Twice over, so that every rule meets set-ups made by the others first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(category_key(c.category)) +
                         (c.user_defaults ? ", user's file" : "") + ", " +
                         std::to_string(c.entries->size()) + " entries");
            const EntryRule rule = entry_rule(c.category, "vlc", c.user_defaults);
            EntryChooser chooser(rule, *c.entries, &setups);
            // Entries are offered one at a time in scan order, and the choice is read only after
            // the last one.
            for (const DesktopEntry& entry : *c.entries) chooser.offer(entry);
            ASSERT_NE(chooser.chosen(), nullptr);
            EXPECT_EQ(chooser.chosen()->desktop_id, c.expected);
            // The same choice made without the shared set-ups, as the reference for the one above.
            EXPECT_EQ(chosen_id(c.category, "vlc", *c.entries, c.user_defaults), c.expected);
        }
    }
}

TEST(EntryRule, TakesTheCataloguesIdOfTheProgram) {
    const EntryRule mousepad = entry_rule(Category::text_editor, "mousepad");
    EXPECT_EQ(mousepad.program, "mousepad");
    // The catalogue's id need not be the one a package installs: the Debian entry expected for
    // mousepad above is org.xfce.mousepad.desktop.
    EXPECT_EQ(mousepad.catalog_desktop_id, "mousepad.desktop");
    EXPECT_EQ(mousepad.types.size(), mime_types(Category::text_editor).size());
    // Another category's entry of that exact id; a terminal program has none.
    EXPECT_EQ(entry_rule(Category::browser, "vlc").catalog_desktop_id, "org.videolan.VLC.desktop");
    // A program without an id in the catalogue gets an empty string, and the rule is still made.
    EXPECT_EQ(entry_rule(Category::file_manager, "yazi").catalog_desktop_id, "");
    EXPECT_EQ(entry_rule(Category::browser, "firefox-esr").catalog_desktop_id, "");
    // The size is asserted before the first element is read, since indexing an empty list would be
    // undefined.
    ASSERT_EQ(entry_rule(Category::file_manager, "thunar").types.size(), 1u);
    EXPECT_EQ(entry_rule(Category::file_manager, "thunar").types[0], "inode/directory");
    EXPECT_TRUE(entry_rule(Category::terminal, "kitty").types.empty());
}

}  // namespace
}  // namespace vorlen
