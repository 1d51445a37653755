// A choice takes effect on the desktop, or the user is told why not: the desktop ids that
// packages really ship, sandboxed programs, desktop-specific association files, `check`.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {

class TakeEffect : public RealClients {
  protected:
    std::string mimeapps() const { return read_file(temp_.file("config/mimeapps.list")).value_or(""); }
};

TEST_F(TakeEffect, DebiansMousepadIsWrittenUnderTheIdItShips) {
    program("mousepad");
    temp_.write("data/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nName=Mousepad\nName[pt_BR]=Mousepad\nComment=Simple Text Editor\n"
                "Exec=mousepad %U\nIcon=org.xfce.mousepad\nTerminal=false\nType=Application\n"
                "Categories=Utility;TextEditor;GTK;\nMimeType=text/plain;\nStartupNotify=true\n\n"
                "[Desktop Action new-window]\nName=New Window\nExec=mousepad --new-window %U\n");
    const ProcessResult result = set("text_editor", "mousepad");
    EXPECT_NE(result.out.find("  registered .desktop: org.xfce.mousepad.desktop\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(gio_default("text/plain"), "org.xfce.mousepad.desktop");
    EXPECT_EQ(xdg_mime_default("text/plain"), "org.xfce.mousepad.desktop");
    EXPECT_EQ(mimeapps().find("=mousepad.desktop"), std::string::npos) << mimeapps();
}

TEST_F(TakeEffect, SnapAndFlatpakBrowsersAreFoundAndWrittenUnderTheirOwnIds) {
    std::filesystem::remove(temp_.file("data/applications/firefox.desktop"));
    std::filesystem::remove(temp_.file("bin/firefox"));
    program("flatpak");
    temp_.write("data/applications/org.mozilla.firefox.desktop",
                "[Desktop Entry]\nVersion=1.0\nName=Firefox Web Browser\nType=Application\n"
                "Exec=" + temp_.file("bin/flatpak") +
                    " run --branch=stable --arch=x86_64 --command=firefox --file-forwarding "
                    "org.mozilla.firefox @@u %u @@\n"
                    "Terminal=false\nX-Flatpak=org.mozilla.firefox\n"
                    "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    const ProcessResult listed = run({VORLEN_BINARY, "list", "browser"});
    EXPECT_NE(listed.out.find("firefox              Firefox Web Browser (org.mozilla.firefox.desktop)"),
              std::string::npos)
        << listed.out;
    set("browser", "firefox");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "org.mozilla.firefox.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "org.mozilla.firefox.desktop");

    // A snap's export runs the program through /snap/bin.
    std::filesystem::remove(temp_.file("data/applications/org.mozilla.firefox.desktop"));
    temp_.write_executable("snap/bin/firefox", "#!/bin/sh\nexit 0\n");
    temp_.write("data/applications/firefox_firefox.desktop",
                "[Desktop Entry]\nVersion=1.0\nName=Firefox Web Browser\nType=Application\n"
                "X-SnapInstanceName=firefox\n"
                "Exec=env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/"
                "firefox_firefox.desktop " +
                    temp_.file("snap/bin/firefox") +
                    " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    const ProcessResult snap = set("browser", "Firefox");
    EXPECT_NE(snap.out.find("  registered .desktop: firefox_firefox.desktop\n"), std::string::npos)
        << snap.out;
    EXPECT_EQ(gio_default("x-scheme-handler/http"), "firefox_firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "firefox_firefox.desktop");
}

TEST_F(TakeEffect, ADesktopIdTypedBySetIsWrittenAsTyped) {
    temp_.write_executable("snap/bin/firefox", "#!/bin/sh\nexit 0\n");
    temp_.write("data/applications/firefox_firefox.desktop",
                "[Desktop Entry]\nName=Firefox (snap)\nType=Application\nExec=env A=1 " +
                    temp_.file("snap/bin/firefox") +
                    " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    const ProcessResult result = set("browser", "firefox_firefox.desktop");
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "browser=firefox");
    EXPECT_NE(result.out.find("  registered .desktop: firefox_firefox.desktop\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(gio_default("text/html"), "firefox_firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/http"), "firefox_firefox.desktop");
    EXPECT_EQ(read_file(temp_.file("config/vorlen/defaults.json")),
              "{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n");

    // A desktop id of nothing installed is a program text like any other.
    const ProcessResult missing = run({VORLEN_BINARY, "set", "browser", "gone.desktop"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_TRUE(missing.err.starts_with("vorlen-default-apps: 'gone.desktop' is not installed"))
        << missing.err;
}

TEST_F(TakeEffect, ADesktopFileThatComesFirstIsNamedAndNeverEdited) {
    current_desktop_ = "Hyprland";
    const std::string theirs =
        "[Default Applications]\nx-scheme-handler/http=chromium.desktop;\n"
        "x-scheme-handler/https=chromium.desktop\ntext/html=chromium.desktop;\n";
    temp_.write("config/hyprland-mimeapps.list", theirs);
    const ProcessResult result = set("browser", "firefox");
    EXPECT_EQ(result.out,
              "browser=firefox\n  registered .desktop: firefox.desktop\n  updated mimeapps: " +
                  temp_.file("config/mimeapps.list") +
                  "\n  xdg-settings: default-web-browser set\n\n  Vorlen: hyprctl reload "
                  "requested\n");
    EXPECT_EQ(result.err, "vorlen-default-apps: warning: " +
                              temp_.file("config/hyprland-mimeapps.list") +
                              " sets x-scheme-handler/http and 2 more types to chromium.desktop; it "
                              "comes before mimeapps.list\n");
    EXPECT_EQ(read_file(temp_.file("config/hyprland-mimeapps.list")), theirs);
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "chromium.desktop");

    // One type in Portuguese; a desktop named in another case (ubuntu:GNOME) too.
    current_desktop_ = "ubuntu:GNOME";
    std::filesystem::remove(temp_.file("config/hyprland-mimeapps.list"));
    temp_.write("config/gnome-mimeapps.list", "[Default Applications]\ntext/html=chromium.desktop;\n");
    ProcessSpec launch;
    launch.program = VORLEN_BINARY;
    launch.argv = {VORLEN_BINARY, "set", "browser", "firefox"};
    launch.env = environment();
    launch.env.push_back("LC_ALL=pt_BR.UTF-8");
    const ProcessResult pt = run_process(launch);
    EXPECT_EQ(pt.exit_status, 0);
    EXPECT_EQ(pt.err, "vorlen-default-apps: aviso: " + temp_.file("config/gnome-mimeapps.list") +
                          " define text/html como chromium.desktop; ele vem antes de "
                          "mimeapps.list\n");
    EXPECT_EQ(gio_default("text/html"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "chromium.desktop");
}

TEST_F(TakeEffect, AnAssociationWithNoInstalledEntryIsWarnedAbout) {
    program("imv");  // on PATH, but no desktop entry runs it
    const ProcessResult result = set("image_viewer", "imv");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: warning: imv.desktop names no installed desktop entry; the "
              "desktop will not open it\n");
    EXPECT_EQ(gio_default("image/png"), "");
}

TEST_F(TakeEffect, CheckSaysForEachCategoryWhatTheDesktopWillOpen) {
    program("mousepad");
    temp_.write("data/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %U\n"
                "MimeType=text/plain;\n");
    set("text_editor", "mousepad");
    const std::string mimeapps = temp_.file("config/mimeapps.list");

    // Nothing is set for the browser: reported as such, not as a disagreement.
    ProcessResult checked = run({VORLEN_BINARY, "check", "text_editor"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens "
                           "it (" + mimeapps + ")\n");
    checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- browser: no choice; the desktop decides\n");

    checked = run({VORLEN_BINARY, "check"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out,
              "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens it (" +
                  mimeapps +
                  ")\n"
                  "- browser: no choice; the desktop decides\n"
                  "✗ image_viewer: imv → imv.desktop: the id names no installed entry\n"
                  "✗ pdf_viewer: zathura → org.pwmt.zathura.desktop: the id names no installed "
                  "entry\n"
                  "✗ video_player: mpv → mpv.desktop: the id names no installed entry\n"
                  "✗ audio_player: audacious → audacious.desktop: the id names no installed "
                  "entry\n"
                  "✗ archive: xarchiver → xarchiver.desktop: the id names no installed entry\n");
    EXPECT_EQ(checked.err, "");

    // A browser chosen but never written, and an xdg-settings that says otherwise.
    temp_.write("config/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    temp_.write_executable("bin/xdg-settings", "#!/bin/sh\necho chromium.desktop\n");
    checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 1);
    // text/html went to the text editor, which was applied last.
    EXPECT_EQ(checked.out, "✗ browser: firefox → firefox.desktop: the desktop opens "
                           "org.xfce.mousepad.desktop for text/html (" +
                               mimeapps +
                               "): not applied; nothing is set for x-scheme-handler/http and 1 "
                               "more type; xdg-settings says chromium.desktop\n");

    // Portuguese; a category without associations; a wrong category word.
    ProcessSpec launch;
    launch.program = VORLEN_BINARY;
    launch.argv = {VORLEN_BINARY, "check", "image_viewer"};
    launch.env = environment();
    launch.env.push_back("LC_ALL=pt_BR.UTF-8");
    checked = run_process(launch);
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out, "✗ image_viewer: imv → imv.desktop: o id não corresponde a nenhuma "
                           "entrada instalada\n");
    checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- terminal: kitty: no file associations to check\n");
    checked = run({VORLEN_BINARY, "check", "Browser"});
    EXPECT_EQ(checked.exit_status, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_TRUE(checked.err.starts_with("vorlen-default-apps: unknown category 'Browser'"));
}

TEST_F(TakeEffect, TheTerminalGoesFirstInXdgTerminalsList) {
    // Debian's kitty ships two entries that run it.
    program("kitty");
    temp_.write("data/applications/kitty-open.desktop",
                "[Desktop Entry]\nType=Application\nName=kitty URL Launcher\n"
                "Exec=kitty +open %U\nNoDisplay=true\n");
    temp_.write("data/applications/kitty.desktop",
                "[Desktop Entry]\nType=Application\nName=kitty\nExec=kitty\n");
    temp_.write("config/xdg-terminals.list",
                "# mine\nfoot.desktop\n  kitty.desktop:new-window \nkitty-open.desktop\n");
    const ProcessResult result = set("terminal", "kitty");
    const std::string list = temp_.file("config/xdg-terminals.list");
    EXPECT_EQ(result.out, "terminal=kitty\n  updated xdg-terminals.list: " + list +
                              "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(read_file(list), "kitty.desktop\n# mine\nfoot.desktop\nkitty-open.desktop\n");

    // Already first: the file is not written again, and no line says so.
    const ProcessResult again = set("terminal", "kitty");
    EXPECT_EQ(again.out, "terminal=kitty\n\n  Vorlen: hyprctl reload requested\n");

    // A terminal with no installed entry writes nothing.
    program("foot");
    const ProcessResult foot = set("terminal", "foot");
    EXPECT_EQ(foot.out, "terminal=foot\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(read_file(list), "kitty.desktop\n# mine\nfoot.desktop\nkitty-open.desktop\n");
}

}  // namespace
}  // namespace vorlen::testing
