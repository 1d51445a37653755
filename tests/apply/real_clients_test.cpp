// The desktop's own tools (GLib's gio and xdg-utils' xdg-mime) must agree with what `set` wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "apply/real_clients.h"
#include "detect/debian_entries.h"

namespace vorlen::testing {
namespace {

// The first choice is typed as a program name, the second as the entry's display name with its
// capital. The second set must also displace the first one's lines: a leftover firefox.desktop for
// text/html or https would show up in the last two checks.
TEST_F(RealClients, AgreeWithTheBrowserThatSetWrote) {
    set("browser", "firefox");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "firefox.desktop");
    EXPECT_EQ(gio_default("x-scheme-handler/http"), "firefox.desktop");
    EXPECT_EQ(gio_default("text/html"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "firefox.desktop");

    set("browser", "Chromium");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "chromium.desktop");
}

// The starting file mixes CRLF line ends, comments and three sections, as a hand-edited file
// might. Both tools have to read the result, and the parts that have nothing to do with the
// browser have to survive.
TEST_F(RealClients, StillReadAFileWithOtherSectionsCommentsAndCrlfAfterARewrite) {
    program("feh");
    // image/png needs an installed entry of its own, because gio is asked about it after the
    // rewrite to show that an unrelated default still works.
    temp_.write("data/applications/feh.desktop",
                "[Desktop Entry]\nType=Application\nName=feh\nExec=feh %F\nMimeType=image/png;\n");
    temp_.write("config/mimeapps.list",
                "# associations kept by hand\r\n"
                "[Added Associations]\r\n"
                "image/png=feh.desktop;\r\n"
                "\r\n"
                "[Default Applications]\r\n"
                "# the browser used to be chromium\r\n"
                "text/html=chromium.desktop;\r\n"
                "image/png=feh.desktop;\r\n"
                "\r\n"
                "[Removed Associations]\r\n"
                "text/plain=chromium.desktop;\r\n");
    // Checked before set, so that the later answer of firefox.desktop is known to come from the
    // rewrite and not from a file gio could not read in the first place.
    EXPECT_EQ(gio_default("text/html"), "chromium.desktop");

    set("browser", "firefox");
    EXPECT_EQ(gio_default("text/html"), "firefox.desktop");
    EXPECT_EQ(gio_default("image/png"), "feh.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/http"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("image/png"), "feh.desktop");

    const auto text = read_file(temp_.file("config/mimeapps.list"));
    ASSERT_TRUE(text.has_value());
    // The exact text pins down the rewrite: CRLF becomes LF throughout, the old text/html line is
    // dropped, and the three browser types are added at the end of [Default Applications]. The
    // comment about chromium, the image/png line and both other sections keep their text and
    // order.
    EXPECT_EQ(*text,
              "# associations kept by hand\n"
              "[Added Associations]\n"
              "image/png=feh.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "# the browser used to be chromium\n"
              "image/png=feh.desktop;\n"
              "\n"
              "x-scheme-handler/http=firefox.desktop;\n"
              "x-scheme-handler/https=firefox.desktop;\n"
              "text/html=firefox.desktop;\n"
              "[Removed Associations]\n"
              "text/plain=chromium.desktop;\n");
}

TEST_F(RealClients, AgreeAfterARewriteOfTwoSectionsOfTheSameName) {
    // The desktop reads both sections as one, a later line of a key winning: the old program in
    // the second section used to stay the default after set.
    temp_.write("config/mimeapps.list",
                "[Default Applications]\n"
                "text/html=chromium.desktop;\n"
                "\n"
                "[Added Associations]\n"
                "text/html=chromium.desktop;\n"
                "\n"
                "[Default Applications]\n"
                "x-scheme-handler/https=chromium.desktop;\n"
                "text/html=chromium.desktop;\n"
                "image/png=feh.desktop;\n");
    // The choice is written straight into the settings file, without set. That leaves a stored
    // choice of firefox beside associations that still name chromium, the disagreement check has
    // to report with status 1.
    temp_.write("config/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    ProcessResult checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 1);

    const ProcessResult result = set("browser", "firefox");
    EXPECT_EQ(result.err, "");
    // Chromium's lines leave both default sections: text/html from the first, https and text/html
    // from the second. The new lines go into the first section only. This works because the second
    // no longer holds those keys and so cannot override them. The [Added Associations] line for
    // chromium stays, since it does not set a default.
    EXPECT_EQ(read_file(temp_.file("config/mimeapps.list")),
              "[Default Applications]\n"
              "\n"
              "x-scheme-handler/http=firefox.desktop;\n"
              "x-scheme-handler/https=firefox.desktop;\n"
              "text/html=firefox.desktop;\n"
              "[Added Associations]\n"
              "text/html=chromium.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "image/png=feh.desktop;\n");
    for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "text/html"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "firefox.desktop");
        EXPECT_EQ(xdg_mime_default(type), "firefox.desktop");
    }
    checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 0);
    // The same command that returned 1 before set now returns 0, and its line names the file that
    // decided the answer.
    EXPECT_EQ(checked.out, "✓ browser: firefox → firefox.desktop: the desktop opens it (" +
                               temp_.file("config/mimeapps.list") + ")\n");
}

// Programs beyond the catalogue, as Debian and flathub ship their entries: `set` finds them by
// id, desktop id or name, and what it writes is what gio and xdg-mime then open, and what
// `check` confirms.
TEST_F(RealClients, OpenTheProgramsBeyondTheCatalogueThatSetWrote) {
    for (const char* name : {"gthumb", "atril", "kwrite", "haruna", "xterm"}) program(name);
    for (const ShippedEntry* entry : {&shipped::gthumb, &shipped::gthumb_import, &shipped::atril,
                                      &shipped::kwrite, &shipped::haruna, &shipped::xterm}) {
        // The shipped text is written unchanged under its shipped file name, because that file
        // name is the desktop id the cases below expect back.
        temp_.write("data/applications/" + std::string(entry->file), entry->text);
    }
    // GLib passes over an entry whose program is missing: the flatpak command is a stand-in
    // here, in the place of /usr/bin/flatpak.
    program("flatpak");
    std::string brave(shipped::brave_flatpak.text);
    const std::string flatpak_path = "/usr/bin/flatpak";
    // The shipped Exec line must contain /usr/bin/flatpak. If it did not, find would return npos
    // and replace would throw std::out_of_range, ending the test here instead of failing later
    // with a puzzling answer.
    brave.replace(brave.find(flatpak_path), flatpak_path.size(), temp_.file("bin/flatpak"));
    temp_.write("data/applications/com.brave.Browser.desktop", brave);

    // typed is what the user enters, id is what set reports as the choice, and desktop_id is what
    // ends up in the associations. Keeping them apart shows how different inputs reach the same
    // entry: "haruna" and "Haruna Media Player" both give the id haruna and
    // org.kde.haruna.desktop.
    struct Case {
        std::string category;
        std::string typed;
        std::string id;
        std::string desktop_id;
        std::vector<std::string> types;
    };
    const std::vector<Case> cases = {
        {"image_viewer",
         "gthumb",
         "gthumb",
         "org.gnome.gThumb.desktop",
         {"image/png", "image/jpeg"}},
        {"pdf_viewer", "Atril Document Viewer", "atril", "atril.desktop", {"application/pdf"}},
        {"text_editor",
         "org.kde.kwrite.desktop",
         "kwrite",
         "org.kde.kwrite.desktop",
         {"text/plain"}},
        {"video_player", "haruna", "haruna", "org.kde.haruna.desktop", {"video/mp4"}},
        {"audio_player", "Haruna Media Player", "haruna", "org.kde.haruna.desktop", {"audio/mpeg"}},
        // The catalogue's Brave (brave-browser) is not installed: the name finds the flatpak.
        {"browser",
         "Brave",
         "brave",
         "com.brave.Browser.desktop",
         {"x-scheme-handler/https", "text/html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category + " " + c.typed);
        const ProcessResult result = set(c.category, c.typed);
        // Only the first line of the output is compared. For "Atril Document Viewer" it is
        // "pdf_viewer=atril", so the typed name has been turned into the id.
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.category + "=" + c.id);
        EXPECT_EQ(result.err, "");
        for (const std::string& type : c.types) {
            SCOPED_TRACE(type);
            EXPECT_EQ(gio_default(type), c.desktop_id);
            EXPECT_EQ(xdg_mime_default(type), c.desktop_id);
        }
        // Runs straight after this case's set, while its lines are the newest in mimeapps.list.
        // Later cases write to the same file, so checks gathered after the loop would test
        // something else.
        const ProcessResult checked = run({VORLEN_BINARY, "check", c.category});
        EXPECT_EQ(checked.exit_status, 0) << checked.out;
        EXPECT_EQ(checked.out, "\u2713 " + c.category + ": " + c.id + " \u2192 " + c.desktop_id +
                                   ": the desktop opens it (" + temp_.file("config/mimeapps.list") +
                                   ")\n");
    }

    // The terminal has no types to ask gio about: xterm goes first in the user's terminal list.
    const ProcessResult terminal = set("terminal", "XTerm");
    EXPECT_EQ(terminal.out.substr(0, terminal.out.find('\n')), "terminal=xterm");
    // 21 is the length of "debian-xterm.desktop" plus its newline, so this looks at the first line
    // alone. A missing file becomes "" and fails the comparison.
    EXPECT_EQ(read_file(temp_.file("config/xdg-terminals.list")).value_or("").substr(0, 21),
              "debian-xterm.desktop\n");
}

}  // namespace
}  // namespace vorlen::testing
