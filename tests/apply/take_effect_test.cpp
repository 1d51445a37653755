// A choice takes effect on the desktop, or the user is told why not: the desktop ids that
// packages really ship, sandboxed programs, desktop-specific association files, `check`.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apply/mimeapps.h"
#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {

// Shares RealClients' sandbox, so each test starts with Firefox and Chromium installed and with no
// association file. The additions cover what these tests need beyond that: the association file's
// text, runs in a second language, and a terminal launch through gio.
class TakeEffect : public RealClients {
  protected:
    // A missing file and an empty one both read as "".
    std::string mimeapps() const { return read_file(temp_.file("config/mimeapps.list")).value_or(""); }

    // The command line in Brazilian Portuguese.
    ProcessResult run_pt(std::vector<std::string> args) const {
        ProcessSpec launch;
        launch.program = VORLEN_BINARY;
        // args holds only what follows the program name, so the binary is put in front here.
        // Unlike set(), this does not expect success; a caller that cares has to look at the
        // status itself.
        launch.argv = {VORLEN_BINARY};
        launch.argv.insert(launch.argv.end(), args.begin(), args.end());
        launch.env = environment();
        // environment() already sets LANG to C.UTF-8. LC_ALL takes precedence over LANG, so adding
        // it is enough to switch the language.
        launch.env.push_back("LC_ALL=pt_BR.UTF-8");
        return run_process(launch);
    }

    // Debian 12's kitty and xfce4-terminal, as their packages ship them (translations left
    // out), with stand-ins that print how they were started; and a program that runs in a
    // terminal.
    void debian_terminals() const {
        for (const char* name : {"kitty", "xfce4-terminal"}) {
            temp_.write_executable(std::string("bin/") + name,
                                   std::string("#!/bin/sh\necho \"") + name + " $*\"\n");
        }
        program("htop");
        temp_.write(
            "data/applications/kitty.desktop",
            "[Desktop Entry]\nVersion=1.0\nType=Application\nName=kitty\n"
            "GenericName=Terminal emulator\nComment=Fast, feature-rich, GPU based terminal\n"
            "TryExec=kitty\nExec=kitty\nIcon=kitty\nCategories=System;TerminalEmulator;\n");
        temp_.write("data/applications/xfce4-terminal.desktop",
                    "[Desktop Entry]\nVersion=1.0\nName=Xfce Terminal\nComment=Terminal Emulator\n"
                    "GenericName=Terminal Emulator\nExec=xfce4-terminal\nIcon=org.xfce.terminal\n"
                    "Terminal=false\nType=Application\nCategories=GTK;System;TerminalEmulator;\n"
                    "StartupNotify=true\nActions=preferences;\n\n[Desktop Action preferences]\n"
                    "Name=Terminal Preferences\nExec=xfce4-terminal --preferences\n");
        // Terminal=true is what makes GLib look for a terminal to wrap around htop.
        temp_.write("data/applications/htop.desktop",
                    "[Desktop Entry]\nType=Application\nName=Htop\nExec=htop\nTerminal=true\n");
    }

    // What GLib runs for a program that wants a terminal: the terminal stand-in's line.
    std::string gio_launch_in_terminal() const {
        // gio gets the path of the entry, not its id. ask() takes off the newline that echo adds,
        // so the result can be compared with a plain string such as "xfce4-terminal -x htop".
        return ask({"/usr/bin/gio", "launch", temp_.file("data/applications/htop.desktop")});
    }
};

// The program is called mousepad but its entry is org.xfce.mousepad.desktop. An id guessed from
// the program name would name no installed entry, so set has to take the id from the entry that is
// there.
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
    // The leading "=" matters: "text/plain=org.xfce.mousepad.desktop;" also contains
    // "mousepad.desktop", but not right after the equals sign. The search therefore finds only an
    // id guessed from the program name.
    EXPECT_EQ(mimeapps().find("=mousepad.desktop"), std::string::npos) << mimeapps();
}

TEST_F(TakeEffect, SnapAndFlatpakBrowsersAreFoundAndWrittenUnderTheirOwnIds) {
    // SetUp installed a plain Firefox. Both its entry and its program have to go, or "firefox"
    // could resolve to that one and the sandboxed entry would never be tried.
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
    // The first column is the id that can be typed, followed by the entry's name and its desktop
    // id. The blanks between them are part of the expected text.
    EXPECT_NE(listed.out.find("firefox              Firefox Web Browser (org.mozilla.firefox.desktop)"),
              std::string::npos)
        << listed.out;
    set("browser", "firefox");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "org.mozilla.firefox.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "org.mozilla.firefox.desktop");

    // A snap's export runs the program through /snap/bin.
    std::filesystem::remove(temp_.file("data/applications/org.mozilla.firefox.desktop"));
    // snap/bin is not on the PATH that environment() builds, so this program can be reached only
    // by the full path in the entry.
    temp_.write_executable("snap/bin/firefox", "#!/bin/sh\nexit 0\n");
    // The real command stands behind "env" and an assignment. Taking the first word of Exec as the
    // program would give "env" and miss firefox.
    temp_.write("data/applications/firefox_firefox.desktop",
                "[Desktop Entry]\nVersion=1.0\nName=Firefox Web Browser\nType=Application\n"
                "X-SnapInstanceName=firefox\n"
                "Exec=env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/"
                "firefox_firefox.desktop " +
                    temp_.file("snap/bin/firefox") +
                    " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    // The flatpak's entry was removed above, yet its id is still in mimeapps.list from the earlier
    // set. The checks below show that the new choice replaces it for the types they ask about.
    const ProcessResult snap = set("browser", "Firefox");
    EXPECT_NE(snap.out.find("  registered .desktop: firefox_firefox.desktop\n"), std::string::npos)
        << snap.out;
    EXPECT_EQ(gio_default("x-scheme-handler/http"), "firefox_firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "firefox_firefox.desktop");
}

// SetUp's firefox.desktop stays installed here, so two entries run a program called firefox.
// Typing the full desktop id is how the user picks one of them, and it must not be swapped for the
// other.
TEST_F(TakeEffect, ADesktopIdTypedBySetIsWrittenAsTyped) {
    temp_.write_executable("snap/bin/firefox", "#!/bin/sh\nexit 0\n");
    temp_.write("data/applications/firefox_firefox.desktop",
                "[Desktop Entry]\nName=Firefox (snap)\nType=Application\nExec=env A=1 " +
                    temp_.file("snap/bin/firefox") +
                    " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    const ProcessResult result = set("browser", "firefox_firefox.desktop");
    // The reported choice is the program's id, firefox, while the line below names the desktop id
    // that was typed.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "browser=firefox");
    EXPECT_NE(result.out.find("  registered .desktop: firefox_firefox.desktop\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(gio_default("text/html"), "firefox_firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/http"), "firefox_firefox.desktop");
    // The settings file keeps the short id as well. The exact desktop id lives on only in the
    // associations.
    EXPECT_EQ(read_file(temp_.file("config/vorlen/defaults.json")),
              "{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n");

    // A desktop id of nothing installed is a program text like any other.
    const ProcessResult missing = run({VORLEN_BINARY, "set", "browser", "gone.desktop"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_TRUE(missing.err.starts_with("vorlen-default-apps: 'gone.desktop' is not installed"))
        << missing.err;
}

// When XDG_CURRENT_DESKTOP is set, the desktop reads a file named after it before mimeapps.list.
// Set may write only the user's general file, so the choice is stored but loses, and the user is
// told which file wins.
TEST_F(TakeEffect, ADesktopFileThatComesFirstIsNamedAndNeverEdited) {
    current_desktop_ = "Hyprland";
    // The https line has no closing semicolon on purpose. The later comparison with this same
    // string would catch even a tidying rewrite of the file.
    const std::string theirs =
        "[Default Applications]\nx-scheme-handler/http=chromium.desktop;\n"
        "x-scheme-handler/https=chromium.desktop\ntext/html=chromium.desktop;\n";
    // The desktop is named "Hyprland", the file "hyprland-": the name is used in lower case.
    temp_.write("config/hyprland-mimeapps.list", theirs);
    const ProcessResult result = set("browser", "firefox");
    // Standard output is the same as for a choice that works, and the status is 0. The bad news
    // goes to standard error alone.
    EXPECT_EQ(result.out,
              "browser=firefox\n  registered .desktop: firefox.desktop\n  updated mimeapps: " +
                  temp_.file("config/mimeapps.list") +
                  "\n  xdg-settings: default-web-browser set\n\n  Vorlen: hyprctl reload "
                  "requested\n");
    // The file sets three browser types. The message names the first and counts the rest, so 3
    // gives "x-scheme-handler/http and 2 more types".
    EXPECT_EQ(result.err, "vorlen-default-apps: warning: " +
                              temp_.file("config/hyprland-mimeapps.list") +
                              " sets x-scheme-handler/http and 2 more types to chromium.desktop; it "
                              "comes before mimeapps.list\n");
    EXPECT_EQ(read_file(temp_.file("config/hyprland-mimeapps.list")), theirs);
    // Both tools confirm the warning: they go on opening chromium although mimeapps.list now says
    // firefox.
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "chromium.desktop");

    // One type in Portuguese; a desktop named in another case (ubuntu:GNOME) too.
    current_desktop_ = "ubuntu:GNOME";
    // The old list is removed so that the gnome file is the only desktop-specific one left in the
    // folder.
    std::filesystem::remove(temp_.file("config/hyprland-mimeapps.list"));
    temp_.write("config/gnome-mimeapps.list", "[Default Applications]\ntext/html=chromium.desktop;\n");
    ProcessSpec launch;
    launch.program = VORLEN_BINARY;
    launch.argv = {VORLEN_BINARY, "set", "browser", "firefox"};
    launch.env = environment();
    launch.env.push_back("LC_ALL=pt_BR.UTF-8");
    const ProcessResult pt = run_process(launch);
    EXPECT_EQ(pt.exit_status, 0);
    // With a single type in the way, the message names it and leaves out the count.
    EXPECT_EQ(pt.err, "vorlen-default-apps: aviso: " + temp_.file("config/gnome-mimeapps.list") +
                          " define text/html como chromium.desktop; ele vem antes de "
                          "mimeapps.list\n");
    EXPECT_EQ(gio_default("text/html"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "chromium.desktop");
}

TEST_F(TakeEffect, AnAssociationWithNoInstalledEntryIsWarnedAbout) {
    program("imv");  // on PATH, but no desktop entry runs it
    // The set still succeeds: set() expects status 0 and the trouble appears as a warning. A
    // missing entry is not treated as a missing program, which would be refused.
    const ProcessResult result = set("image_viewer", "imv");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: warning: imv.desktop names no installed desktop entry; the "
              "desktop will not open it\n");
    // gio passes over an id that has no entry, so the association is written but names no default.
    EXPECT_EQ(gio_default("image/png"), "");
}

// Walks through the outcomes of check in one sandbox, so each step builds on the files left by the
// one before. The status is 0 when the desktop agrees or there is no choice to check, 1 when a
// choice does not take effect, and 2 for an unknown category.
TEST_F(TakeEffect, CheckSaysForEachCategoryWhatTheDesktopWillOpen) {
    program("mousepad");
    temp_.write("data/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %U\n"
                "MimeType=text/plain;\n");
    set("text_editor", "mousepad");
    // From here on, mimeapps is the path of the file and hides the fixture's method of that name,
    // which returns the text.
    const std::string mimeapps = temp_.file("config/mimeapps.list");

    // Nothing is set for the browser: reported as such, not as a disagreement.
    ProcessResult checked = run({VORLEN_BINARY, "check", "text_editor"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens "
                           "it (" + mimeapps + ")\n");
    checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- browser: no choice; the desktop decides\n");

    // Built-in defaults that are not installed and were never chosen are nothing to check.
    checked = run({VORLEN_BINARY, "check"});
    EXPECT_EQ(checked.exit_status, 0);
    // Categories come in a fixed order, and one line is printed for each. The launcher has no line
    // here, though it can be asked for by name further down.
    EXPECT_EQ(checked.out,
              "- terminal: no choice; the built-in default kitty is not installed\n"
              "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens it (" +
                  mimeapps +
                  ")\n"
                  "- browser: no choice; the desktop decides\n"
                  "- image_viewer: no choice; the built-in default imv is not installed\n"
                  "- pdf_viewer: no choice; the built-in default zathura is not installed\n"
                  "- video_player: no choice; the built-in default mpv is not installed\n"
                  "- audio_player: no choice; the built-in default audacious is not installed\n"
                  "- archive: no choice; the built-in default xarchiver is not installed\n");
    EXPECT_EQ(checked.err, "");

    // Chosen, though not installed: a disagreement.
    temp_.write("config/vorlen/defaults.json",
                "{\"text_editor\": \"mousepad\", \"pdf_viewer\": \"zathura\"}");
    checked = run({VORLEN_BINARY, "check", "pdf_viewer"});
    EXPECT_EQ(checked.exit_status, 1);
    // An id is known for zathura even though nothing is installed under it, so the message can
    // name the entry it looked for.
    EXPECT_EQ(checked.out,
              "✗ pdf_viewer: zathura → org.pwmt.zathura.desktop: the id names no installed "
              "entry\n");

    // A browser chosen but never written, and an xdg-settings that says otherwise.
    temp_.write("config/vorlen/defaults.json",
                "{\"browser\": \"firefox\", \"image_viewer\": \"imv\"}");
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
    // Only argv changes; launch.env still carries LC_ALL, so this answer is in Portuguese too.
    launch.argv = {VORLEN_BINARY, "check", "archive"};
    checked = run_process(launch);
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "- archive: nenhuma escolha; o padrão interno xarchiver não está instalado\n");
    checked = run({VORLEN_BINARY, "check", "launcher"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- launcher: rofi: no file associations to check\n");
    // Category words are matched with their case, unlike program names, where "Firefox" is
    // accepted for firefox. The error goes to standard error and standard output stays empty.
    checked = run({VORLEN_BINARY, "check", "Browser"});
    EXPECT_EQ(checked.exit_status, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_TRUE(checked.err.starts_with("vorlen-default-apps: unknown category 'Browser'"));
}

TEST_F(TakeEffect, TheTerminalGoesFirstInXdgTerminalsList) {
    // Debian's kitty ships two entries that run it.
    program("kitty");
    // This entry runs kitty as well, but with arguments and NoDisplay=true. Set has to prefer
    // kitty.desktop, or terminals would open through the URL launcher.
    temp_.write("data/applications/kitty-open.desktop",
                "[Desktop Entry]\nType=Application\nName=kitty URL Launcher\n"
                "Exec=kitty +open %U\nNoDisplay=true\n");
    temp_.write("data/applications/kitty.desktop",
                "[Desktop Entry]\nType=Application\nName=kitty\nExec=kitty\n");
    // Four kinds of line that must be told apart: a comment, another terminal, kitty with an
    // action and stray blanks around it, and the bare kitty.desktop that set may move.
    temp_.write("config/xdg-terminals.list",
                "# mine\nfoot.desktop\n  kitty.desktop:new-window \nkitty.desktop\n"
                "kitty-open.desktop\n");
    const ProcessResult result = set("terminal", "kitty");
    const std::string list = temp_.file("config/xdg-terminals.list");
    EXPECT_EQ(result.out, "terminal=kitty\n  updated xdg-terminals.list: " + list +
                              "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "");
    // The user's own action of kitty stays; only the bare line moved up.
    const std::string written =
        "kitty.desktop\n# mine\nfoot.desktop\n  kitty.desktop:new-window \nkitty-open.desktop\n";
    // The bare line appears once, at the top, and not a second time at its old place. The comment,
    // the action line with its blanks and the remaining lines keep their order.
    EXPECT_EQ(read_file(list), written);

    // Already first: the file is not written again, and no line says so.
    const ProcessResult again = set("terminal", "kitty");
    // The "updated" line is missing because nothing had to change, which makes a repeated set
    // harmless.
    EXPECT_EQ(again.out, "terminal=kitty\n\n  Vorlen: hyprctl reload requested\n");

    // A terminal with no installed entry writes nothing.
    program("foot");
    // foot is on PATH, so it is accepted as a choice, but no entry runs it. The user's own
    // foot.desktop line must not be moved up on its account.
    const ProcessResult foot = set("terminal", "foot");
    EXPECT_EQ(foot.out, "terminal=foot\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(read_file(list), written);
}

TEST_F(TakeEffect, TheTerminalCheckSaysWhenNothingReadsTheList) {
    debian_terminals();
    const std::string list = temp_.file("config/xdg-terminals.list");
    set("terminal", "kitty");
    // There was no list before; set creates it with the single line it needs.
    EXPECT_EQ(read_file(list), "kitty.desktop\n");
    // Debian 12's GLib does not read the list: it starts a terminal of its own choosing.
    EXPECT_EQ(gio_launch_in_terminal(), "xfce4-terminal -x htop");

    // The list is correct and kitty is installed, yet the status is 1. Since xdg-terminal-exec is
    // missing, the choice has no effect, as the gio launch above shows.
    ProcessResult checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out,
              "✗ terminal: kitty → kitty.desktop: nothing on this system reads xdg-terminals.list "
              "(xdg-terminal-exec is not installed)\n");
    EXPECT_EQ(checked.err, "");
    checked = run_pt({"check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out,
              "✗ terminal: kitty → kitty.desktop: nada neste sistema lê o xdg-terminals.list (o "
              "xdg-terminal-exec não está instalado)\n");
    // The terminal's line comes first in the check of every category.
    checked = run({VORLEN_BINARY, "check"});
    EXPECT_EQ(checked.exit_status, 1);
    // Only the first two lines are compared, enough to fix the order and to show that one failing
    // category sets the status of the whole run.
    EXPECT_TRUE(checked.out.starts_with(
        "✗ terminal: kitty → kitty.desktop: nothing on this system reads xdg-terminals.list "
        "(xdg-terminal-exec is not installed)\n- text_editor: no choice; the built-in default "
        "mousepad is not installed\n"))
        << checked.out;

    // With the program that reads the lists installed, the entry and the file are named.
    program("xdg-terminal-exec");
    // Adding the program is the only change since the failing check; the list and the stored
    // choice are the same.
    checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "✓ terminal: kitty → kitty.desktop: xdg-terminal-exec starts it (" + list + ")\n");
    checked = run_pt({"check", "terminal"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out,
              "✓ terminal: kitty → kitty.desktop: o xdg-terminal-exec inicia este (" + list +
                  ")\n");
}

// The same rule as for the association files, applied to terminal lists: a list named after the
// current desktop is read before the user's general one, and set reports it without changing it.
TEST_F(TakeEffect, ADesktopsTerminalListThatComesFirstIsNamedAndNeverEdited) {
    debian_terminals();
    program("xdg-terminal-exec");
    current_desktop_ = "Hyprland";
    const std::string list = temp_.file("config/xdg-terminals.list");
    // write returns the full path, which the expected messages below repeat.
    const std::string theirs = temp_.write("config/hyprland-xdg-terminals.list",
                                           "# from the desktop\nxfce4-terminal.desktop\n");
    const ProcessResult result = set("terminal", "kitty");
    // The user's own list is still written, so the choice is ready should the desktop's list go
    // away.
    EXPECT_EQ(result.out, "terminal=kitty\n  updated xdg-terminals.list: " + list +
                              "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(result.err, "vorlen-default-apps: warning: " + theirs +
                              " sets the terminal to xfce4-terminal.desktop; it comes before "
                              "xdg-terminals.list\n");
    EXPECT_EQ(read_file(theirs), "# from the desktop\nxfce4-terminal.desktop\n");
    EXPECT_EQ(read_file(list), "kitty.desktop\n");
    ProcessResult checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    // "another file wins" means the choice was applied and is overruled by a file read earlier.
    // The next test has the other ending, "not applied", for a choice the user's list does not put
    // first.
    EXPECT_EQ(checked.out,
              "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop comes first (" + theirs +
                  "): another file wins\n");

    // Portuguese; an action of theirs is named with the entry.
    temp_.write("config/hyprland-xdg-terminals.list", "xfce4-terminal.desktop:preferences\n");
    const ProcessResult pt = run_pt({"set", "terminal", "kitty"});
    EXPECT_EQ(pt.exit_status, 0);
    // kitty is already first in the user's list, so no "updated" line appears. The warning still
    // does, because the conflict exists whether or not anything was written.
    EXPECT_EQ(pt.out, "terminal=kitty\n\n  Vorlen: hyprctl reload solicitado\n");
    EXPECT_EQ(pt.err, "vorlen-default-apps: aviso: " + theirs +
                          " define o terminal como xfce4-terminal.desktop:preferences; ele vem "
                          "antes de xdg-terminals.list\n");
    checked = run_pt({"check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out, "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop:preferences "
                           "vem primeiro (" +
                               theirs + "): outro arquivo vence\n");

    // A list of theirs that names nothing installed, or another desktop's list: no warning.
    for (const auto& [desktop, text] :
         {std::pair<std::string, std::string>{"Hyprland", "gone.desktop\n"},
          {"GNOME", "xfce4-terminal.desktop\n"}}) {
        // The two cases are quiet for different reasons. In the first, the Hyprland list is read
        // but its one entry is not installed and is skipped. In the second, xfce4-terminal is
        // installed, but the file is named for Hyprland while the desktop is GNOME, so it is not
        // read.
        SCOPED_TRACE(desktop + ": " + text);
        current_desktop_ = desktop;
        temp_.write("config/hyprland-xdg-terminals.list", text);
        const ProcessResult quiet = set("terminal", "kitty");
        EXPECT_EQ(quiet.err, "");
        checked = run({VORLEN_BINARY, "check", "terminal"});
        EXPECT_EQ(checked.exit_status, 0);
        EXPECT_EQ(checked.out, "✓ terminal: kitty → kitty.desktop: xdg-terminal-exec starts it (" +
                                   list + ")\n");
    }
}

TEST_F(TakeEffect, TheTerminalCheckWhenTheListsDoNotStartTheChoice) {
    debian_terminals();
    program("xdg-terminal-exec");
    // The choice is stored directly, because set would put kitty first in the user's list and undo
    // the situations the cases describe.
    temp_.write("config/vorlen/defaults.json", "{\"terminal\": \"kitty\"}");
    const std::string own = temp_.file("config/xdg-terminals.list");
    const std::string system = temp_.file("etc-xdg/xdg-terminals.list");
    // Each case gives both lists and the exact line expected in both languages.
    struct Case {
        std::string name;
        std::string own_list;     // "" for none
        std::string system_list;  // "" for none
        std::string en;
        std::string pt;
    };
    // In the last case gone.desktop is not installed and is skipped, so kitty is the first entry
    // that counts. The search then ends in the user's list, and the system's list with
    // xfce4-terminal does not matter.
    const std::vector<Case> cases = {
        {"no list at all", "", "",
         "✗ terminal: kitty → kitty.desktop: no terminal list names an installed entry\n",
         "✗ terminal: kitty → kitty.desktop: nenhuma lista de terminais nomeia uma entrada "
         "instalada\n"},
        {"only the system's list, which comes after the user's own", "", "xfce4-terminal.desktop\n",
         "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop comes first (" + system +
             "): not applied\n",
         "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop vem primeiro (" + system +
             "): não aplicado\n"},
        {"the user's own list, another terminal first", "xfce4-terminal.desktop\nkitty.desktop\n",
         "",
         "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop comes first (" + own +
             "): not applied\n",
         "✗ terminal: kitty → kitty.desktop: xfce4-terminal.desktop vem primeiro (" + own +
             "): não aplicado\n"},
        {"a dead entry before it", "gone.desktop\nkitty.desktop\n", "xfce4-terminal.desktop\n",
         "✓ terminal: kitty → kitty.desktop: xdg-terminal-exec starts it (" + own + ")\n",
         "✓ terminal: kitty → kitty.desktop: o xdg-terminal-exec inicia este (" + own + ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared so that no case inherits a file from the one before. Removing a
        // file that does not exist is not an error, which the first round relies on.
        std::filesystem::remove(own);
        std::filesystem::remove(system);
        if (!c.own_list.empty()) temp_.write("config/xdg-terminals.list", c.own_list);
        if (!c.system_list.empty()) temp_.write("etc-xdg/xdg-terminals.list", c.system_list);
        const ProcessResult en = run({VORLEN_BINARY, "check", "terminal"});
        // The expected status follows from the mark at the start of the expected line: 0 for a
        // tick, 1 for a cross.
        EXPECT_EQ(en.exit_status, c.en.starts_with("✓") ? 0 : 1);
        EXPECT_EQ(en.out, c.en);
        EXPECT_EQ(run_pt({"check", "terminal"}).out, c.pt);
    }

    // A terminal that is not installed, with nothing to read the lists either; one whose
    // desktop id is unknown.
    std::filesystem::remove(temp_.file("bin/xdg-terminal-exec"));
    temp_.write("config/vorlen/defaults.json", "{\"terminal\": \"foot\"}");
    ProcessResult checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    // Two independent problems are both reported, separated by a semicolon, so fixing one does not
    // come as a surprise with the other.
    EXPECT_EQ(checked.out,
              "✗ terminal: foot → foot.desktop: the id names no installed entry; nothing on this "
              "system reads xdg-terminals.list (xdg-terminal-exec is not installed)\n");
    // myterm is on PATH, but no entry runs it and no id is known for it. The question mark takes
    // the place of the id, and the check stops at that.
    program("myterm");
    temp_.write("config/vorlen/defaults.json", "{\"terminal\": \"myterm\"}");
    checked = run({VORLEN_BINARY, "check", "terminal"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out, "✗ terminal: myterm → ?: no .desktop id known\n");
}

TEST_F(TakeEffect, ResettingTheBrowserTakesBackWhatTheChoiceWrote) {
    // The distribution's own defaults, read after the user's.
    const std::string system = temp_.write(
        "etc-xdg/mimeapps.list",
        "[Default Applications]\nx-scheme-handler/http=firefox.desktop;\n"
        "x-scheme-handler/https=firefox.desktop;\ntext/html=firefox.desktop;\n");
    const std::string log = temp_.file("xdg-settings.log");
    temp_.write_executable("bin/xdg-settings",
                           "#!/bin/sh\necho \"$*\" >> '" + log + "'\nexit 0\n");
    set("browser", "chromium");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    // The log holds exactly one line, so set made one changing call and no other call of any kind.
    EXPECT_EQ(read_file(log), "set default-web-browser chromium.desktop\n");

    const ProcessResult reset = set("browser", "default");
    const std::string own = temp_.file("config/mimeapps.list");
    // Three lines, one for each browser type that the choice of chromium had written.
    EXPECT_EQ(reset.out, "browser=default\n  removed 3 mimeapps lines: " + own +
                             "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(reset.err, "");
    // The section header remains although its lines are gone; the file is neither deleted nor
    // emptied.
    EXPECT_EQ(mimeapps(), "[Default Applications]\n");
    // xdg-settings is not asked to change anything.
    EXPECT_EQ(read_file(log), "set default-web-browser chromium.desktop\n");
    for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "text/html"}) {
        SCOPED_TRACE(type);
        // With the user's lines gone, the answer comes from the system file in etc-xdg, which
        // XDG_CONFIG_DIRS names and which is read after the user's.
        EXPECT_EQ(gio_default(type), "firefox.desktop");
        EXPECT_EQ(xdg_mime_default(type), "firefox.desktop");
    }
    ProcessResult checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "- browser: no choice; the desktop decides\n");

    // Portuguese; a line the user wrote with another program beside it stays.
    set("browser", "chromium");
    // The text so far is kept and a second section of the same name is added, whose http line
    // lists two programs. That line is not in the form set writes, so the reset must treat it as
    // the user's.
    temp_.write("config/mimeapps.list",
                mimeapps() + "[Default Applications]\nx-scheme-handler/http=chromium.desktop;"
                             "firefox.desktop;\n");
    const ProcessResult pt = run_pt({"set", "browser", "default"});
    EXPECT_EQ(pt.exit_status, 0);
    // Three again: the two-program line is not counted among those removed.
    EXPECT_EQ(pt.out, "browser=padrão\n  3 linhas do mimeapps removidas: " + own +
                          "\n\n  Vorlen: hyprctl reload solicitado\n");
    EXPECT_EQ(mimeapps(), "[Default Applications]\n[Default Applications]\n"
                          "x-scheme-handler/http=chromium.desktop;firefox.desktop;\n");
    // chromium.desktop comes first in the line that stayed, so it still opens http. The https type
    // has no line left and falls back to the system's firefox.
    EXPECT_EQ(gio_default("x-scheme-handler/http"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/http"), "chromium.desktop");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "firefox.desktop");
}

// The text editor differs from the browser in having a built-in default, mousepad. Resetting does
// not leave the category without a choice but returns it to mousepad, and that decides which lines
// may be removed.
TEST_F(TakeEffect, ResettingTheTextEditorGivesItBackToTheBuiltInDefault) {
    program("mousepad");
    program("geany");
    temp_.write("data/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nName=Mousepad\nComment=Simple Text Editor\nExec=mousepad %U\n"
                "Icon=org.xfce.mousepad\nTerminal=false\nType=Application\n"
                "Categories=Utility;TextEditor;GTK;\nMimeType=text/plain;\nStartupNotify=true\n");
    temp_.write("data/applications/geany.desktop",
                "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Geany\n"
                "GenericName=Integrated Development Environment\nExec=geany %F\nIcon=geany\n"
                "Terminal=false\nCategories=GTK;Development;IDE;TextEditor;\n"
                "MimeType=text/plain;text/x-chdr;text/x-csrc;text/x-c++hdr;text/x-c++src;"
                "text/x-java;text/x-dsrc;text/x-pascal;text/x-perl;text/x-python;application/x-php;"
                "application/xml;text/html;text/css;text/x-sql;text/x-diff;\nStartupNotify=true\n");
    // The distribution gives every text type to mousepad.
    std::string system_text = "[Default Applications]\n";
    // The types come from the program's own table, so the system file covers the whole category
    // without a second list that could fall behind.
    for (std::string_view type : mime_types(Category::text_editor)) {
        system_text += std::string(type) + "=org.xfce.mousepad.desktop;\n";
    }
    const std::string system = temp_.write("etc-xdg/mimeapps.list", system_text);
    const std::string own = temp_.file("config/mimeapps.list");
    const std::string agrees_with_system =
        "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens it (" + system +
        ")\n";
    // Nothing has been chosen yet, but the built-in default is installed and the system file
    // agrees with it. Check therefore gives a tick and names the system file, not a line about
    // having no choice.
    EXPECT_EQ(run({VORLEN_BINARY, "check", "text_editor"}).out, agrees_with_system);

    set("text_editor", "geany");
    EXPECT_EQ(gio_default("text/plain"), "geany.desktop");
    const ProcessResult reset = set("text_editor", "default");
    // Geany's entry declares 16 types, yet 34 lines are removed: set writes the types of the
    // category, not those the entry lists. The number changes if the category's types do.
    EXPECT_EQ(reset.out, "text_editor=default\n  removed 34 mimeapps lines: " + own +
                             "\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(mimeapps(), "[Default Applications]\n");
    // text/html is included because the text editor category covers it too, so the reset has to
    // give it back as well.
    for (const char* type : {"text/plain", "text/x-python", "text/html"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "org.xfce.mousepad.desktop");
        EXPECT_EQ(xdg_mime_default(type), "org.xfce.mousepad.desktop");
    }
    ProcessResult checked = run({VORLEN_BINARY, "check", "text_editor"});
    EXPECT_EQ(checked.exit_status, 0);
    // The same line as before geany was chosen, with the system file named again: choosing and
    // resetting leave no trace in the outcome.
    EXPECT_EQ(checked.out, agrees_with_system);

    // Nothing left to take back: no line for it.
    EXPECT_EQ(set("text_editor", "default").out,
              "text_editor=default\n\n  Vorlen: hyprctl reload requested\n");

    // The built-in default chosen by name, then reset: its lines say what the category keeps.
    set("text_editor", "mousepad");
    // Kept to show that the coming reset leaves the file exactly as it is.
    const std::string written = mimeapps();
    EXPECT_NE(written.find("text/plain=org.xfce.mousepad.desktop;\n"), std::string::npos);
    // No "removed" line this time. The lines name mousepad, the program the reset returns to, so
    // taking them out is not needed.
    EXPECT_EQ(set("text_editor", "default").out,
              "text_editor=default\n\n  Vorlen: hyprctl reload requested\n");
    EXPECT_EQ(mimeapps(), written);
    EXPECT_EQ(gio_default("text/plain"), "org.xfce.mousepad.desktop");
    checked = run({VORLEN_BINARY, "check", "text_editor"});
    EXPECT_EQ(checked.exit_status, 0);
    // The tick now names the user's own file, not the system's, because the lines that stayed are
    // read first.
    EXPECT_EQ(checked.out,
              "✓ text_editor: mousepad → org.xfce.mousepad.desktop: the desktop opens it (" + own +
                  ")\n");
}

}  // namespace
}  // namespace vorlen::testing
