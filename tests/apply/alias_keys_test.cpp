// A mimeapps.list line keyed by an alias of a type ("audio/mp3" for "audio/mpeg") is read by the
// desktop as a line for the type: `set` rewrites such lines of the user's own file, warns about
// them in files it does not write, and `check` reads them as gio does. The shared MIME database's
// real aliases file and desktop entries shaped like Debian's are the fixtures; gio is the judge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/apply.h"
#include "apply/mimeapps.h"
#include "apply/real_clients.h"
#include "apply/standins.h"

namespace vorlen::testing {
namespace {

class AliasKeys : public RealClients {
  protected:
    void SetUp() override {
        RealClients::SetUp();
        // The installed aliases file is copied rather than shortened, because the tests rely on
        // real pairs such as audio/mp3 and application/nappdf. A missing file fails the ASSERT,
        // which ends SetUp, and googletest then skips the test body.
        const std::optional<std::string> aliases = read_file("/usr/share/mime/aliases");
        ASSERT_TRUE(aliases.has_value()) << "the shared MIME database is not installed";
        temp_.write("system-data/mime/aliases", *aliases);
        for (const char* name :
             {"vlc", "audacious", "file-roller", "xarchiver", "atril", "zathura"}) {
            program(name);
        }
        // Debian's entries run /usr/bin/vlc and friends; here the stand-ins on PATH do.
        temp_.write("data/applications/vlc.desktop",
                    "[Desktop Entry]\nVersion=1.0\nName=VLC media player\n"
                    "GenericName=Media player\nComment=Read, capture, broadcast your multimedia "
                    "streams\nExec=vlc --started-from-file %U\nTryExec=vlc\nIcon=vlc\n"
                    "Terminal=false\nType=Application\nCategories=AudioVideo;Player;Recorder;\n"
                    "MimeType=application/ogg;audio/mpeg;audio/x-mpeg;audio/mp3;audio/x-mp3;"
                    "audio/flac;audio/ogg;video/mp4;video/mpeg;\n"
                    "X-KDE-Protocols=ftp,http,https,mms,rtmp,rtsp,sftp,smb\n");
        // Unlike VLC's entry, this one declares audio/mpeg but not audio/mp3. When gio answers
        // audacious.desktop for audio/mp3, that comes from the alias and the mimeapps.list lines,
        // not from a declaration of the alias here.
        temp_.write("data/applications/audacious.desktop",
                    "[Desktop Entry]\nName=Audacious\nGenericName=Music Player\n"
                    "Comment=Listen to music\nIcon=audacious\n"
                    "Categories=AudioVideo;Audio;Player;GTK;\nExec=audacious %U\n"
                    "TryExec=audacious\nTerminal=false\nType=Application\n"
                    "MimeType=application/ogg;audio/aac;audio/flac;audio/mp4;audio/mpeg;"
                    "audio/ogg;audio/x-wav;\n");
        temp_.write("data/applications/org.gnome.FileRoller.desktop",
                    "[Desktop Entry]\nName=Archive Manager\nComment=Create and modify an "
                    "archive\nKeywords=zip;tar;extract;unpack;\nTryExec=file-roller\n"
                    "Exec=file-roller %U\nStartupNotify=true\nTerminal=false\nType=Application\n"
                    "Icon=org.gnome.FileRoller\nCategories=GTK;GNOME;Utility;Archiving;"
                    "Compression;\nMimeType=application/gzip;application/x-tar;application/zip;"
                    "application/x-zip-compressed;application/vnd.rar;\n");
        temp_.write("data/applications/xarchiver.desktop",
                    "[Desktop Entry]\nName=Xarchiver\nGenericName=Archive manager\n"
                    "Comment=A GTK+ only archive manager\nExec=xarchiver %f\nIcon=xarchiver\n"
                    "Terminal=false\nType=Application\nCategories=GTK;Utility;Archiving;"
                    "Compression;\nMimeType=application/x-7z-compressed;application/x-tar;"
                    "application/zip;application/x-zip-compressed;application/gzip;\n");
        temp_.write("data/applications/atril.desktop",
                    "[Desktop Entry]\nName=Atril Document Viewer\nComment=View multi-page "
                    "documents\nTryExec=atril\nExec=atril %U\nStartupNotify=true\n"
                    "Terminal=false\nType=Application\nIcon=atril\n"
                    "Categories=GTK;Office;Viewer;Graphics;2DGraphics;VectorGraphics;\n"
                    "MimeType=application/pdf;application/x-bzpdf;application/x-gzpdf;"
                    "application/x-xzpdf;image/vnd.djvu;\n");
        // Declares application/pdf only. The PDF test still expects it for application/x-bzpdf,
        // which shows that a default line is enough without a matching MimeType.
        temp_.write("data/applications/org.pwmt.zathura.desktop",
                    "[Desktop Entry]\nVersion=1.0\nType=Application\nName=Zathura\n"
                    "Comment=A minimalistic document viewer\nExec=zathura %U\n"
                    "Icon=org.pwmt.zathura\nTerminal=false\nCategories=Office;Viewer;\n"
                    "MimeType=application/pdf;\n");
    }

    std::string mimeapps() const { return temp_.file("config/mimeapps.list"); }

    // `check CATEGORY` in the language of the locale.
    ProcessResult check(const std::string& category, const std::string& locale = "") const {
        ProcessSpec launch;
        launch.program = VORLEN_BINARY;
        launch.argv = {VORLEN_BINARY, "check", category};
        launch.env = environment();
        // An empty locale adds nothing, so the run keeps the language that environment() gives it.
        // The English texts in the tests depend on that.
        if (!locale.empty()) launch.env.push_back("LC_ALL=" + locale);
        return run_process(launch);
    }

    // The lines `set` writes for a category.
    static std::string written_lines(Category category, const std::string& desktop_id) {
        std::string lines;
        // The types come from the program's own table, in its order, so the expected text follows
        // when a category gains a type. For audio/mpeg and audacious.desktop the line is
        // "audio/mpeg=audacious.desktop;".
        for (std::string_view type : mime_types(category)) {
            lines.append(type).append("=").append(desktop_id).append(";\n");
        }
        return lines;
    }
};

TEST_F(AliasKeys, SetRewritesTheAliasLinesOfTheUsersOwnFile) {
    // Each line has a part: audio/mp3 and application/x-zip-compressed are alias lines of the two
    // categories set below, video/mp4 belongs to neither and must survive, and the audio/mp3 line
    // under Added Associations shows that only the defaults section is rewritten.
    temp_.write("config/mimeapps.list",
                "[Default Applications]\n"
                "audio/mp3=vlc.desktop;\n"
                "video/mp4=vlc.desktop;\n"
                "application/x-zip-compressed=org.gnome.FileRoller.desktop;\n"
                "\n"
                "[Added Associations]\n"
                "audio/mp3=vlc.desktop;audacious.desktop;\n");
    // Before the write the desktop already reads the alias lines as the canonical types.
    EXPECT_EQ(gio_default("audio/mpeg"), "vlc.desktop");
    EXPECT_EQ(gio_default("application/zip"), "org.gnome.FileRoller.desktop");

    ProcessResult result = set("audio_player", "audacious");
    EXPECT_EQ(result.err, "");
    // Applying again finds the file as it would write it.
    result = set("audio_player", "audacious");
    // The second run must recognise its own result, a rewritten alias line together with the lines
    // of the category's types. Otherwise every repeat would report an update.
    EXPECT_EQ(result.out.find("updated mimeapps"), std::string::npos) << result.out;
    result = set("archive", "xarchiver");
    EXPECT_EQ(result.err, "");
    // Alias lines keep their key and position and change only their value. The category's own
    // lines go to the end of the section, after the blank line that was already there, in the
    // order of the two `set` runs: audio first, then archive.
    EXPECT_EQ(read_file(mimeapps()),
              "[Default Applications]\n"
              "audio/mp3=audacious.desktop;\n"
              "video/mp4=vlc.desktop;\n"
              "application/x-zip-compressed=xarchiver.desktop;\n"
              "\n" +
                  written_lines(Category::audio_player, "audacious.desktop") +
                  written_lines(Category::archive, "xarchiver.desktop") +
                  "[Added Associations]\n"
                  "audio/mp3=vlc.desktop;audacious.desktop;\n");

    for (const char* type : {"audio/mpeg", "audio/mp3", "audio/x-mp3"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "audacious.desktop");
    }
    for (const char* type : {"application/zip", "application/x-zip-compressed"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "xarchiver.desktop");
    }
    // xdg-mime looks for a line of the exact type, so only types with a line of their own are
    // asked: audio/mpeg from the added lines and audio/mp3 from the rewritten one. audio/x-mp3,
    // which gio resolves above, is left out for that reason.
    for (const char* type : {"audio/mpeg", "audio/mp3"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(xdg_mime_default(type), "audacious.desktop");
    }
    for (const char* type : {"application/zip", "application/x-zip-compressed"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(xdg_mime_default(type), "xarchiver.desktop");
    }
    EXPECT_EQ(gio_default("video/mp4"), "vlc.desktop");

    ProcessResult checked = check("audio_player");
    EXPECT_EQ(checked.exit_status, 0);
    // The path in brackets is the file that decided the answer, here the user's own list.
    EXPECT_EQ(checked.out, "✓ audio_player: audacious → audacious.desktop: the desktop opens it (" +
                               mimeapps() + ")\n");
    checked = check("archive");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "✓ archive: xarchiver → xarchiver.desktop: the desktop opens it (" +
                               mimeapps() + ")\n");
}

TEST_F(AliasKeys, CheckReadsAnAliasLineThatAnEarlierWriteLeftAsGioDoes) {
    // What writing audacious left when alias lines were not rewritten: the alias line comes
    // first, so the desktop opens VLC.
    temp_.write("config/vorlen/defaults.json", "{\"audio_player\": \"audacious\"}");
    // The order is the point of this file: gio takes the first line that stands for audio/mpeg, so
    // the alias line on top beats the audacious.desktop line further down.
    temp_.write("config/mimeapps.list",
                "[Default Applications]\naudio/mp3=vlc.desktop;\n" +
                    written_lines(Category::audio_player, "audacious.desktop"));
    EXPECT_EQ(gio_default("audio/mpeg"), "vlc.desktop");
    EXPECT_EQ(gio_default("audio/x-mpeg"), "vlc.desktop");
    // xdg-mime reads only the line of the exact type and disagrees with gio; gio is the judge.
    EXPECT_EQ(xdg_mime_default("audio/mpeg"), "audacious.desktop");

    ProcessResult checked = check("audio_player");
    EXPECT_EQ(checked.exit_status, 1);
    // Two types of the category open VLC, audio/mpeg and audio/x-mpeg. The message names one, adds
    // the key as it stands in the file, and counts the other, hence the singular "1 more type".
    EXPECT_EQ(checked.out,
              "✗ audio_player: audacious → audacious.desktop: the desktop opens vlc.desktop for "
              "audio/mpeg (written as audio/mp3) and 1 more type (" +
                  mimeapps() + "): not applied\n");
    // Only the wording follows the locale; the verdict and exit status 1 stay the same.
    checked = check("audio_player", "pt_BR.UTF-8");
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.out,
              "✗ audio_player: audacious → audacious.desktop: o desktop abre vlc.desktop para "
              "audio/mpeg (escrito como audio/mp3) e mais 1 tipo (" +
                  mimeapps() + "): não aplicado\n");

    // Applying again mends it.
    const ProcessResult result = set("audio_player", "audacious");
    EXPECT_EQ(result.err, "");
    // The category's lines already named audacious.desktop, so the alias line is the only one that
    // changes and nothing is added twice.
    EXPECT_EQ(read_file(mimeapps()),
              "[Default Applications]\naudio/mp3=audacious.desktop;\n" +
                  written_lines(Category::audio_player, "audacious.desktop"));
    EXPECT_EQ(gio_default("audio/mpeg"), "audacious.desktop");
    EXPECT_EQ(check("audio_player").exit_status, 0);
}

TEST_F(AliasKeys, AnAliasLineInADesktopsFileIsWarnedAbout) {
    // With this desktop name, clients read hyprland-mimeapps.list, the lower-cased name plus the
    // suffix, before mimeapps.list.
    current_desktop_ = "Hyprland";
    const std::string theirs = "[Default Applications]\napplication/nappdf=atril.desktop;\n";
    temp_.write("config/hyprland-mimeapps.list", theirs);
    const std::string hyprland = temp_.file("config/hyprland-mimeapps.list");

    ProcessResult result = set("pdf_viewer", "zathura");
    // The single nappdf line covers three types of the category: application/acrobat, named here,
    // plus application/pdf and application/x-pdf, the "2 more types".
    EXPECT_EQ(result.err, "vorlen-default-apps: warning: " + hyprland +
                              " sets application/acrobat (written as application/nappdf) and 2 "
                              "more types to atril.desktop; it comes before mimeapps.list\n");
    // The desktop's file must stay byte for byte as it was: `set` warns about it but writes only
    // the user's mimeapps.list.
    EXPECT_EQ(read_file(hyprland), theirs);
    EXPECT_EQ(read_file(mimeapps()),
              "[Default Applications]\n" +
                  written_lines(Category::pdf_viewer, "org.pwmt.zathura.desktop"));
    for (const char* type : {"application/pdf", "application/x-pdf", "application/acrobat"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "atril.desktop");
    }
    // This type is not an alias of application/pdf, so the nappdf line does not catch it and the
    // line just written to mimeapps.list decides.
    EXPECT_EQ(gio_default("application/x-bzpdf"), "org.pwmt.zathura.desktop");
    // xdg-mime reads only the line of the exact type, so it misses the alias line that gio
    // follows; gio is the judge.
    EXPECT_EQ(xdg_mime_default("application/pdf"), "org.pwmt.zathura.desktop");

    ProcessResult checked = check("pdf_viewer");
    EXPECT_EQ(checked.exit_status, 1);
    // The verdict is "another file wins", not the "not applied" of the previous test: the user's
    // list is already right, and applying again would not change what the desktop opens.
    EXPECT_EQ(checked.out,
              "✗ pdf_viewer: zathura → org.pwmt.zathura.desktop: the desktop opens "
              "atril.desktop for application/acrobat (written as application/nappdf) "
              "and 2 more types (" +
                  hyprland + "): another file wins\n");

    ProcessSpec launch;
    launch.program = VORLEN_BINARY;
    launch.argv = {VORLEN_BINARY, "set", "pdf_viewer", "zathura"};
    launch.env = environment();
    launch.env.push_back("LC_ALL=pt_BR.UTF-8");
    result = run_process(launch);
    // The warning does not make `set` fail, because its own file was written as asked.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "vorlen-default-apps: aviso: " + hyprland +
                              " define application/acrobat (escrito como application/nappdf) e "
                              "mais 2 tipos como atril.desktop; ele vem antes de mimeapps.list\n");
    checked = check("pdf_viewer", "pt_BR.UTF-8");
    EXPECT_EQ(checked.out,
              "✗ pdf_viewer: zathura → org.pwmt.zathura.desktop: o desktop abre "
              "atril.desktop para application/acrobat (escrito como "
              "application/nappdf) e mais 2 tipos (" +
                  hyprland + "): outro arquivo vence\n");
}

// The selector applies only what the files do not already say: an alias line that names another
// program is something they do not say yet.
TEST(AliasKeysUpToDate, AnAliasLineNamingAnotherProgramIsNotUpToDate) {
    StandIns standins;
    for (const char* program : {"xdg-settings", "hyprctl", "notify-send"}) standins.add(program);
    // One line of the aliases format, the alias first and then its type, is enough here; the
    // installed database is not needed.
    standins.dir().write("system-data/mime/aliases", "audio/mp3 audio/mpeg\n");
    const std::string list = standins.config() + "/mimeapps.list";
    std::string lines;
    for (const MimePair& pair : mime_pairs(Category::audio_player, "audacious.desktop")) {
        lines.append(pair.mime_type).append("=").append(pair.desktop_id).append(";\n");
    }
    // Every line of the category already names audacious.desktop, so the alias line is the only
    // thing that can make the file count as out of date.
    standins.dir().write("config/mimeapps.list",
                         "[Default Applications]\naudio/mp3=vlc.desktop;\n" + lines);
    const std::vector<DesktopEntry> entries = {
        DesktopEntry{"audacious.desktop", "audacious.desktop", "audacious"}};
    ApplyOptions options;
    options.skip_if_up_to_date = true;

    ApplyResult result = apply_default(Category::audio_player, "audacious", entries, options);
    // An ASSERT, because std::get on a result that holds something else would throw instead of
    // reporting a plain failure.
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
    EXPECT_FALSE(std::get<ApplyReport>(result).up_to_date);
    EXPECT_EQ(std::get<ApplyReport>(result).mimeapps_path, list);
    EXPECT_EQ(read_file(list), "[Default Applications]\naudio/mp3=audacious.desktop;\n" + lines);
    EXPECT_EQ(standins.runs().size(), 2u);  // the reload and the notification

    result = apply_default(Category::audio_player, "audacious", entries, options);
    ASSERT_TRUE(std::holds_alternative<ApplyReport>(result));
    EXPECT_TRUE(std::get<ApplyReport>(result).up_to_date);
    // The count is still 2: an apply that finds the file up to date starts no program, so there is
    // no second reload or notification.
    EXPECT_EQ(standins.runs().size(), 2u);
}

}  // namespace
}  // namespace vorlen::testing
