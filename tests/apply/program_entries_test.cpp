// The entry of a program, with Debian's real desktop files side by side: `set` writes it, `list`
// shows it, `check` expects it, and the desktop's own tools (gio, xdg-mime) open it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/real_clients.h"
#include "detect/debian_entries.h"

namespace vorlen::testing {
namespace {

class ProgramEntries : public RealClients {
  protected:
    // Writes the file into the system's applications folder (or the user's), its programs
    // moved from /usr into the sandbox's bin folder, where stand-ins answer for them.
    void install(const ShippedEntry& entry, bool user = false) const {
        std::string text(entry.text);
        for (const std::string from : {"/usr/lib/firefox-esr/", "/usr/bin/"}) {
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at)) {
                text.replace(at, from.size(), temp_.file("bin/"));
            }
        }
        temp_.write(
            (user ? "data/applications/" : "system-data/applications/") + std::string(entry.file),
            text);
    }

    std::string mimeapps_path() const { return temp_.file("config/mimeapps.list"); }
    std::string mimeapps() const { return read_file(mimeapps_path()).value_or(""); }

    ProcessResult check(const std::string& category) const {
        return run({VORLEN_BINARY, "check", category});
    }
    std::string list(const std::string& category) const {
        return run({VORLEN_BINARY, "list", category}).out;
    }
};

// The settings dialog of mousepad runs mousepad too, and came first: it was written for 34 types,
// `check` agreed, and text files opened the preferences.
TEST_F(ProgramEntries, TheEditorsOwnEntryIsWrittenNotItsSettings) {
    program("mousepad");
    // The user's folder is read first: its settings entry comes first in any listing order.
    install(shipped::mousepad_settings, /*user=*/true);
    install(shipped::mousepad);
    // What the old rule wrote is not taken for the user's choice: that entry opens no text.
    temp_.write("config/mimeapps.list",
                "[Default Applications]\ntext/plain=org.xfce.mousepad-settings.desktop;\n");
    ProcessResult checked = check("text_editor");
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_TRUE(checked.out.starts_with(
        "✗ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens "
        "org.xfce.mousepad-settings.desktop for text/plain (" +
        mimeapps_path() + "): not applied"))
        << checked.out;

    const ProcessResult result = set("text_editor", "mousepad");
    EXPECT_EQ(result.out,
              "text_editor=mousepad\n  registered .desktop: org.xfce.mousepad.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() + "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(mimeapps().find("settings"), std::string::npos) << mimeapps();
    EXPECT_EQ(list("text_editor"),
              "[text_editor (current)]\n"
              " * mousepad             Mousepad (org.xfce.mousepad.desktop)\n"
              "\n");
    checked = check("text_editor");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens "
              "it (" +
                  mimeapps_path() + ")\n");
    EXPECT_EQ(gio_default("text/plain"), "org.xfce.mousepad.desktop");
    EXPECT_EQ(xdg_mime_default("text/plain"), "org.xfce.mousepad.desktop");
}

// The catalogue gives gedit the desktop id of gnome-text-editor: that file exists, but runs
// another program.
TEST_F(ProgramEntries, GeditIsWrittenUnderItsOwnEntryBesideGnomeTextEditor) {
    program("gedit");
    program("gnome-text-editor");
    install(shipped::gnome_text_editor, /*user=*/true);
    install(shipped::gedit);
    const ProcessResult result = set("text_editor", "gedit");
    EXPECT_NE(result.out.find("  registered .desktop: org.gnome.gedit.desktop\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(list("text_editor"),
              "[text_editor (current)]\n"
              "   gnome-text-editor    Text Editor (org.gnome.TextEditor.desktop)\n"
              " * gedit                gedit (org.gnome.gedit.desktop)\n"
              "\n");
    const ProcessResult checked = check("text_editor");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "✓ text_editor: gedit → org.gnome.gedit.desktop: the desktop opens it (" +
                  mimeapps_path() + ")\n");
    EXPECT_EQ(gio_default("text/plain"), "org.gnome.gedit.desktop");
    EXPECT_EQ(xdg_mime_default("text/plain"), "org.gnome.gedit.desktop");
}

// `list` named thunar "Bulk Rename", xfce4-terminal "Xfce Terminal Settings" and vlc "VLC media
// player (Blu-ray)": the entries that came first in the listing.
TEST_F(ProgramEntries, ListNamesEachProgramByItsOwnEntry) {
    for (const char* name : {"thunar", "thunar-settings", "xfce4-terminal", "vlc"}) program(name);
    install(shipped::thunar_bulk_rename, /*user=*/true);
    install(shipped::thunar_settings, /*user=*/true);
    install(shipped::xfce4_terminal_settings, /*user=*/true);
    install(shipped::vlc_openbd, /*user=*/true);
    for (const ShippedEntry* entry : {&shipped::thunar, &shipped::xfce4_terminal, &shipped::vlc}) {
        install(*entry);
    }
    EXPECT_EQ(list("file_manager"),
              "[file_manager (current)]\n"
              "   thunar               Thunar File Manager (thunar.desktop)\n\n");
    EXPECT_EQ(list("terminal"),
              "[terminal (current)]\n"
              "   xfce4-terminal       Xfce Terminal (xfce4-terminal.desktop)\n\n");
    EXPECT_EQ(list("video_player"),
              "[video_player (current)]\n"
              "   vlc                  VLC media player (vlc.desktop)\n\n");
    EXPECT_EQ(list("audio_player"),
              "[audio_player (current)]\n"
              "   vlc                  VLC media player (vlc.desktop)\n\n");

    set("video_player", "vlc");
    EXPECT_EQ(gio_default("video/mp4"), "vlc.desktop");
    EXPECT_EQ(xdg_mime_default("video/webm"), "vlc.desktop");
    const ProcessResult checked = check("video_player");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ video_player: vlc → vlc.desktop: the desktop opens it (" +
                               mimeapps_path() + ")\n");
}

// Loupe was removed and its entry left behind: GLib refuses an entry whose TryExec program is
// missing, so it is not installed. An entry the user hid is not offered either.
TEST_F(ProgramEntries, AnEntryThatCannotRunOrThatTheUserHidIsNotInstalled) {
    program("eog");
    program("feh");
    install(shipped::loupe, /*user=*/true);
    install(shipped::eog);
    temp_.write("system-data/applications/feh.desktop",
                "[Desktop Entry]\nName=Feh\nExec=feh --start-at %u\nTryExec=feh\nType=Application\n"
                "MimeType=image/png;image/jpeg;\nNoDisplay=true\n");
    // Installed by its entry alone, not on PATH.
    temp_.write("system-data/applications/org.xfce.ristretto.desktop",
                "[Desktop Entry]\nName=Ristretto Image Viewer\nExec=ristretto %F\n"
                "Type=Application\nMimeType=image/png;\n");
    EXPECT_EQ(list("image_viewer"),
              "[image_viewer (current)]\n"
              "   feh                  Feh (feh.desktop)\n"
              "   eog                  Image Viewer (org.gnome.eog.desktop)\n"
              "   ristretto            Ristretto Image Viewer (org.xfce.ristretto.desktop)\n\n");
    const ProcessResult refused = run({VORLEN_BINARY, "set", "image_viewer", "loupe"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "vorlen-default-apps: 'loupe' is not installed in category 'image_viewer'\n"
              "Installed options:\n"
              "  feh (Feh)\n"
              "  eog (Image Viewer)\n"
              "  ristretto (Ristretto Image Viewer)\n");
    EXPECT_FALSE(read_file(temp_.file("config/vorlen/defaults.json")));

    // The user hides ristretto in their own folder: it is gone from the list.
    temp_.write("data/applications/org.xfce.ristretto.desktop", "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(list("image_viewer"),
              "[image_viewer (current)]\n"
              "   feh                  Feh (feh.desktop)\n"
              "   eog                  Image Viewer (org.gnome.eog.desktop)\n\n");

    set("image_viewer", "feh");
    const ProcessResult checked = check("image_viewer");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ image_viewer: feh → feh.desktop: the desktop opens it (" +
                               mimeapps_path() + ")\n");
    EXPECT_EQ(gio_default("image/png"), "feh.desktop");
    EXPECT_EQ(xdg_mime_default("image/png"), "feh.desktop");

    // A choice saved before, of the removed program: its id names nothing the desktop opens.
    temp_.write("config/vorlen/defaults.json", "{\"image_viewer\": \"loupe\"}");
    const ProcessResult stale = check("image_viewer");
    EXPECT_EQ(stale.exit_status, 1);
    EXPECT_EQ(stale.out,
              "✗ image_viewer: loupe → org.gnome.Loupe.desktop: the id names no installed entry\n");
}

// A program typed by its desktop id is saved as the program that entry runs; `check` and `list`
// find that entry again.
TEST_F(ProgramEntries, AProgramTypedByItsDesktopIdIsFoundAgain) {
    program("firefox-esr");
    install(shipped::firefox_esr);
    const ProcessResult result = set("browser", "firefox-esr.desktop");
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "browser=firefox-esr");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "firefox-esr.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "firefox-esr.desktop");

    ProcessResult checked = check("browser");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ browser: firefox-esr → firefox-esr.desktop: the desktop opens it (" +
                               mimeapps_path() + ")\n");
    // After the catalogue's options, in the same form, marked current.
    EXPECT_EQ(list("browser"),
              "[browser (current)]\n"
              "   chromium             Chromium (chromium.desktop)\n"
              "   firefox              Firefox (firefox.desktop)\n"
              " * firefox-esr          Firefox ESR (firefox-esr.desktop)\n\n");
    ProcessSpec launch;
    launch.program = VORLEN_BINARY;
    launch.argv = {VORLEN_BINARY, "list", "browser"};
    launch.env = environment();
    launch.env.push_back("LC_ALL=pt_BR.UTF-8");
    EXPECT_EQ(run_process(launch).out,
              "[browser (atual)]\n"
              "   chromium             Chromium (chromium.desktop)\n"
              "   firefox              Firefox (firefox.desktop)\n"
              " * firefox-esr          Firefox ESR (firefox-esr.desktop)\n\n");

    // gedit typed by its desktop id, beside gnome-text-editor.
    program("gedit");
    program("gnome-text-editor");
    install(shipped::gnome_text_editor);
    install(shipped::gedit);
    set("text_editor", "org.gnome.gedit.desktop");
    checked = check("text_editor");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "✓ text_editor: gedit → org.gnome.gedit.desktop: the desktop opens it (" +
                  mimeapps_path() + ")\n");
    EXPECT_EQ(gio_default("text/plain"), "org.gnome.gedit.desktop");
    EXPECT_EQ(xdg_mime_default("text/plain"), "org.gnome.gedit.desktop");
}

// The package's vlc.desktop typed beside a flatpak's org.videolan.VLC.desktop, which declares
// the same types and has the catalogue's id: the typed one stays what `check`, `list` and a
// later `set` expect.
TEST_F(ProgramEntries, TheTypedOneOfTwoEntriesOfAProgramIsTheOneExpected) {
    program("vlc");
    program("flatpak");
    install(shipped::vlc);
    install(shipped::vlc_flatpak);
    EXPECT_EQ(list("video_player"),
              "[video_player (current)]\n"
              "   vlc                  VLC media player "
              "(org.videolan.VLC.desktop)\n\n");
    set("video_player", "vlc.desktop");
    EXPECT_EQ(gio_default("video/mp4"), "vlc.desktop");
    EXPECT_EQ(xdg_mime_default("video/x-matroska"), "vlc.desktop");
    const ProcessResult checked = check("video_player");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ video_player: vlc → vlc.desktop: the desktop opens it (" +
                               mimeapps_path() + ")\n");
    EXPECT_EQ(list("video_player"),
              "[video_player (current)]\n"
              " * vlc                  VLC media player (vlc.desktop)\n\n");
    // Setting the program again keeps the entry the user chose.
    const ProcessResult again = set("video_player", "vlc");
    EXPECT_NE(again.out.find("  registered .desktop: vlc.desktop\n"), std::string::npos)
        << again.out;
    EXPECT_EQ(gio_default("video/mp4"), "vlc.desktop");
}

// thunar's entry declares folders: they go to it, with the same lines and checks as the other
// categories with file associations. A file manager whose entry does not gets nothing written.
TEST_F(ProgramEntries, TheFileManagerOpensFoldersWhenItsEntrySaysSo) {
    program("thunar");
    program("pcmanfm");
    install(shipped::thunar_bulk_rename);
    install(shipped::thunar);
    temp_.write("system-data/applications/pcmanfm.desktop",
                "[Desktop Entry]\nType=Application\nName=PCManFM\nExec=pcmanfm %U\n");
    const ProcessResult result = set("file_manager", "thunar");
    EXPECT_EQ(result.out,
              "file_manager=thunar\n  registered .desktop: thunar.desktop\n"
              "  updated mimeapps: " +
                  mimeapps_path() + "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(mimeapps(), "[Default Applications]\ninode/directory=thunar.desktop;\n");
    EXPECT_EQ(gio_default("inode/directory"), "thunar.desktop");
    EXPECT_EQ(xdg_mime_default("inode/directory"), "thunar.desktop");

    ProcessResult checked = check("file_manager");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ file_manager: thunar → thunar.desktop: the desktop opens it (" +
                               mimeapps_path() + ")\n");
    // The whole check: the file manager's line comes in category order.
    const std::string missing_defaults =
        "- text_editor: no choice; the built-in default mousepad is not installed\n"
        "- browser: no choice; the desktop decides\n"
        "- image_viewer: no choice; the built-in default imv is not installed\n"
        "- pdf_viewer: no choice; the built-in default zathura is not installed\n"
        "- video_player: no choice; the built-in default mpv is not installed\n"
        "- audio_player: no choice; the built-in default audacious is not installed\n"
        "- archive: no choice; the built-in default xarchiver is not installed\n";
    const std::string no_terminal =
        "- terminal: no choice; the built-in default kitty is not installed\n";
    checked = run({VORLEN_BINARY, "check"});
    EXPECT_EQ(checked.out, no_terminal + "✓ file_manager: thunar → thunar.desktop: the desktop "
                                         "opens it (" +
                               mimeapps_path() + ")\n" + missing_defaults);
    EXPECT_EQ(checked.exit_status, 0);

    // Another file manager that declares no folders: nothing is written, the line is as before.
    const ProcessResult other = set("file_manager", "pcmanfm");
    EXPECT_EQ(other.out, "file_manager=pcmanfm\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(mimeapps(), "[Default Applications]\ninode/directory=thunar.desktop;\n");
    checked = check("file_manager");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- file_manager: pcmanfm: no file associations to check\n");
    checked = run({VORLEN_BINARY, "check"});
    EXPECT_EQ(checked.out, no_terminal + missing_defaults);
}

// Resetting the file manager takes back the folder line its choice wrote, as for the other
// categories with associations: folders open in the desktop's own choice again.
TEST_F(ProgramEntries, AFileManagerResetTakesBackTheFolderLine) {
    program("thunar");
    install(shipped::thunar);
    set("file_manager", "thunar");
    ASSERT_EQ(gio_default("inode/directory"), "thunar.desktop");

    const ProcessResult reset = set("file_manager", "default");
    EXPECT_EQ(reset.out, "file_manager=default\n  removed 1 mimeapps line: " + mimeapps_path() +
                             "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(mimeapps(), "[Default Applications]\n");
    EXPECT_EQ(gio_default("inode/directory"), "");
}

// Folders that another file comes before are warned about as for any other category.
TEST_F(ProgramEntries, AFolderAssociationThatComesFirstIsNamed) {
    current_desktop_ = "Hyprland";
    program("thunar");
    program("nautilus");
    install(shipped::thunar);
    temp_.write("system-data/applications/org.gnome.Nautilus.desktop",
                "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus --new-window %U\n"
                "MimeType=inode/directory;application/x-7z-compressed;\n");
    temp_.write("config/hyprland-mimeapps.list",
                "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop;\n");
    const ProcessResult result = set("file_manager", "thunar");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: warning: " + temp_.file("config/hyprland-mimeapps.list") +
                  " sets inode/directory to org.gnome.Nautilus.desktop; it comes "
                  "before mimeapps.list\n");
    EXPECT_EQ(gio_default("inode/directory"), "org.gnome.Nautilus.desktop");
    EXPECT_EQ(xdg_mime_default("inode/directory"), "org.gnome.Nautilus.desktop");
    const ProcessResult checked = check("file_manager");
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out,
              "✗ file_manager: thunar → thunar.desktop: the desktop opens "
              "org.gnome.Nautilus.desktop for inode/directory (" +
                  temp_.file("config/hyprland-mimeapps.list") + "): another file wins\n");
}

}  // namespace
}  // namespace vorlen::testing
