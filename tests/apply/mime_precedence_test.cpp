// What the desktop opens for a type, by the association files' order of precedence: our
// resolver, `check`, GLib's gio and xdg-utils' xdg-mime must all give the same answer.

#include "apply/mime_precedence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "apply/mime_aliases.h"
#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {

// Lines of a [Default Applications] section giving the browser's three types to the ids.
std::string browser_defaults(const std::string& ids) {
    // The ids go into the lines exactly as passed, so the caller writes the separators and the
    // closing semicolon: "gone.desktop;chromium.desktop;" gives
    // text/html=gone.desktop;chromium.desktop; and the same value for both scheme handlers.
    return "[Default Applications]\nx-scheme-handler/http=" + ids +
           "\nx-scheme-handler/https=" + ids + "\ntext/html=" + ids + "\n";
}

struct File {
    std::string relpath;
    std::string text;
};

// One set of association files and the answer they must give. An empty desktops makes resolve()
// unset the variable, which is not the same as setting it to an empty text.
struct PrecedenceCase {
    std::string name;
    std::string desktops;  // XDG_CURRENT_DESKTOP
    std::vector<File> files;
    std::string opened;   // the desktop id opened, "" for none
    std::string decided;  // the file that decides, relative to the temporary folder
};

class MimePrecedence : public RealClients {
  protected:
    // The resolver itself, run with the case's environment in this process.
    std::optional<EffectiveDefault> resolve(const std::string& mime_type) {
        // scan_desktop_entries() takes no folder, so only the variables of this process can lead
        // the resolver to the temporary folder. They must all be set before the scan and the read
        // below.
        EnvGuard env;
        for (const std::string& pair : environment()) {
            // Splits at the first = only, so a value may contain more of them: A=b=c sets A to
            // b=c. Each pair must have one, since npos + 1 is 0 and the whole pair would become
            // the value.
            const std::size_t equals = pair.find('=');
            env.set(pair.substr(0, equals), pair.substr(equals + 1));
        }
        // Without this, a desktop name inherited from the session that runs the tests could bring
        // a file such as gnome-mimeapps.list into a case that expects none to be read.
        if (current_desktop_.empty()) env.unset("XDG_CURRENT_DESKTOP");
        // Scanned anew on each call and handed to the chain, which needs the installed programs to
        // tell a live id from a dead one.
        const std::vector<DesktopEntry> entries = scan_desktop_entries();
        return DefaultsChain::read(entries).lookup(mime_type);
    }
};

// Each case clears the folder, writes its own files and then asks the four clients in turn. The
// saved choice is firefox throughout, so check must succeed exactly in the cases where the desktop
// opens firefox.desktop.
TEST_F(MimePrecedence, ResolverCheckGioAndXdgMimeAgree) {
    temp_.write("config/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    const std::string firefox = browser_defaults("firefox.desktop;");
    const std::string chromium = browser_defaults("chromium.desktop;");
    // In a case with several files the deciding one names another program than those it beats, so
    // a wrong order shows as a wrong program. With ubuntu:GNOME the lower-cased names are tried
    // from left to right: ubuntu-mimeapps.list, gnome-mimeapps.list, then mimeapps.list. One
    // folder is finished before the next, so config/mimeapps.list beats etc-xdg/kde-mimeapps.list.
    // The id gone.desktop stands for a program that is not installed; it passes the question to
    // the next id, then to the next file.
    const std::vector<PrecedenceCase> cases = {
        {"the user's own file", "", {{"config/mimeapps.list", firefox}},
         "firefox.desktop", "config/mimeapps.list"},
        {"a desktop's file comes before the user's own", "Hyprland",
         {{"config/mimeapps.list", firefox}, {"config/hyprland-mimeapps.list", chromium}},
         "chromium.desktop", "config/hyprland-mimeapps.list"},
        {"another desktop's file is not read", "GNOME",
         {{"config/mimeapps.list", firefox}, {"config/hyprland-mimeapps.list", chromium}},
         "firefox.desktop", "config/mimeapps.list"},
        {"several desktop names, the first first", "ubuntu:GNOME",
         {{"config/mimeapps.list", firefox},
          {"config/gnome-mimeapps.list", firefox},
          {"config/ubuntu-mimeapps.list", chromium}},
         "chromium.desktop", "config/ubuntu-mimeapps.list"},
        {"the second desktop name", "ubuntu:GNOME",
         {{"config/mimeapps.list", firefox}, {"config/gnome-mimeapps.list", chromium}},
         "chromium.desktop", "config/gnome-mimeapps.list"},
        {"desktop names are lower-cased", "KDE",
         {{"config/mimeapps.list", firefox}, {"config/kde-mimeapps.list", chromium}},
         "chromium.desktop", "config/kde-mimeapps.list"},
        {"a dead first id passes to the next on the line", "",
         {{"config/mimeapps.list", browser_defaults("gone.desktop;chromium.desktop;")}},
         "chromium.desktop", "config/mimeapps.list"},
        {"a line of dead ids passes to the next file", "",
         {{"config/mimeapps.list", browser_defaults("gone.desktop;")},
          {"etc-xdg/mimeapps.list", chromium}},
         "chromium.desktop", "etc-xdg/mimeapps.list"},
        {"the user's file comes before a system desktop's file", "KDE",
         {{"config/mimeapps.list", firefox}, {"etc-xdg/kde-mimeapps.list", chromium}},
         "firefox.desktop", "config/mimeapps.list"},
        {"the configuration folders come before the data folders", "",
         {{"etc-xdg/mimeapps.list", firefox}, {"data/applications/mimeapps.list", chromium}},
         "firefox.desktop", "etc-xdg/mimeapps.list"},
        {"the data folders when nothing is configured", "",
         {{"system-data/applications/mimeapps.list", chromium}},
         "chromium.desktop", "system-data/applications/mimeapps.list"},
        {"the user's data folder before the system's", "",
         {{"data/applications/mimeapps.list", firefox},
          {"system-data/applications/mimeapps.list", chromium}},
         "firefox.desktop", "data/applications/mimeapps.list"},
        {"other sections do not count", "",
         {{"config/mimeapps.list",
           "[Added Associations]\nx-scheme-handler/https=chromium.desktop;\n" + firefox}},
         "firefox.desktop", "config/mimeapps.list"},
    };
    for (const PrecedenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temp_.file("config/mimeapps.list"));
        for (const char* folder : {"etc-xdg", "system-data/applications"}) {
            std::filesystem::remove_all(temp_.file(folder));
        }
        // These are the desktop names of the table in lower case. A case with a new name needs it
        // here too, or its file in config would stay and could decide later cases for the same
        // desktop.
        for (const char* file : {"hyprland", "gnome", "ubuntu", "kde"}) {
            std::filesystem::remove(temp_.file("config/" + std::string(file) + "-mimeapps.list"));
        }
        // Only the list is removed and not the folder, because program entries can lie in
        // data/applications too, as in the alias test below; an id without its entry would count
        // as dead.
        std::filesystem::remove(temp_.file("data/applications/mimeapps.list"));
        for (const File& file : c.files) temp_.write(file.relpath, file.text);
        current_desktop_ = c.desktops;

        const std::string type = "x-scheme-handler/https";
        EXPECT_EQ(gio_default(type), c.opened);
        EXPECT_EQ(xdg_mime_default(type), c.opened);
        const std::optional<EffectiveDefault> ours = resolve(type);
        // An ASSERT, since the next line dereferences the optional. Each case of the table opens
        // some program, so an empty result is a failure; it ends the whole test, and the remaining
        // cases do not run.
        ASSERT_TRUE(ours.has_value());
        // The empty last field means that the line of the exact type decided, and not the line of
        // another name.
        EXPECT_EQ(*ours, (EffectiveDefault{c.opened, temp_.file(c.decided), ""}));

        // check agrees: the line of a browser choice of firefox.
        const ProcessResult checked = run({VORLEN_BINARY, "check", "browser"});
        ASSERT_TRUE(checked.exited);
        if (c.opened == "firefox.desktop") {
            EXPECT_EQ(checked.exit_status, 0);
            EXPECT_EQ(checked.out, "✓ browser: firefox → firefox.desktop: the desktop opens it (" +
                                       temp_.file(c.decided) + ")\n");
        } else {
            // The count comes from the three browser types: the first, x-scheme-handler/http, is
            // named, and the other two become "2 more types".
            EXPECT_EQ(checked.exit_status, 1);
            // The end of the message depends on where the deciding line stands. In the user's own
            // mimeapps.list it reads "not applied"; in config/hyprland-mimeapps.list or a system
            // folder it reads "another file wins".
            const bool own = c.decided == "config/mimeapps.list";
            EXPECT_EQ(checked.out,
                      "✗ browser: firefox → firefox.desktop: the desktop opens " + c.opened +
                          " for x-scheme-handler/http and 2 more types (" +
                          temp_.file(c.decided) + "): " +
                          (own ? "not applied" : "another file wins") + "\n");
        }
    }
}

// A line alone makes no default. The resolver gives an empty optional, not an EffectiveDefault
// with an empty id, both when the only id is dead and when no file names the type.
TEST_F(MimePrecedence, NoFileNamingAnInstalledProgramIsNoDefault) {
    temp_.write("config/mimeapps.list", browser_defaults("gone.desktop;"));
    EXPECT_EQ(resolve("x-scheme-handler/https"), std::nullopt);
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "");
    EXPECT_EQ(resolve("image/png"), std::nullopt);
}

// A key of a [Default Applications] section that is an alias of a type, as GLib reads it: every
// key that names the type (by its name or an alias) gives its ids in the order of the key's first
// line in the file, a later line of the same key replacing the ids in that place; the files keep
// their order of precedence. xdg-mime reads only the line of the exact type asked for, so where
// the two disagree about an alias gio is the judge, and xdg-mime's answer is recorded to show
// the difference is its own. The programs declare none of the types asked for, so that neither
// tool falls back on the programs that declare a type.
struct AliasCase {
    std::string name;
    std::string desktops;  // XDG_CURRENT_DESKTOP
    std::vector<File> files;
    std::string type;      // the type asked for
    std::string opened;    // the desktop id opened
    std::string decided;   // the file that decides, relative to the temporary folder
    std::string key;       // the deciding key when it is another name of the type
    std::string xdg_mime;  // what xdg-mime answers
    bool real_aliases = true;  // the shared MIME database's aliases in the system data folder
};

TEST_F(MimePrecedence, AliasKeysCountForTheirTypeAsGioReadsThem) {
    const std::optional<std::string> real_aliases = read_file("/usr/share/mime/aliases");
    // The loop below dereferences this text, so the test must stop here when the file is missing.
    ASSERT_TRUE(real_aliases.has_value()) << "the shared MIME database is not installed";
    for (const char* name : {"vlc", "audacious"}) {
        program(name);
        temp_.write("data/applications/" + std::string(name) + ".desktop",
                    "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                        "\nExec=" + name + " %U\nMimeType=audio/flac;\n");
    }
    const auto defaults = [](const std::string& lines) {
        return "[Default Applications]\n" + lines;
    };
    // In "a key's later line keeps the place of its first", audio/mp3 comes first with
    // gone.desktop and audio/mpeg second with vlc.desktop; the last line then puts
    // audacious.desktop into first place. So audacious.desktop opens by the key audio/mp3, while
    // xdg-mime answers vlc.desktop from the audio/mpeg line. A user's database line "audio/mp3
    // audio/ogg" overrides the system's: audio/mp3 then counts for audio/ogg and no longer for
    // audio/mpeg. An empty xdg_mime means that no line of the exact type holds a live id.
    const std::vector<AliasCase> cases = {
        {"an alias line before the type's line wins", "",
         {{"config/mimeapps.list",
           defaults("audio/mp3=vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/mimeapps.list", "audio/mp3", "audacious.desktop"},
        {"the type's line before an alias line wins", "",
         {{"config/mimeapps.list",
           defaults("audio/mpeg=audacious.desktop;\naudio/mp3=vlc.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "", "audacious.desktop"},
        {"asked by its alias, the type's line decides", "",
         {{"config/mimeapps.list", defaults("audio/mpeg=audacious.desktop;\n")}},
         "audio/mp3", "audacious.desktop", "config/mimeapps.list", "audio/mpeg", ""},
        {"another alias of the same type", "",
         {{"config/mimeapps.list",
           defaults("audio/x-mp3=vlc.desktop;\naudio/mp3=audacious.desktop;\n")}},
         "audio/mp3", "vlc.desktop", "config/mimeapps.list", "audio/x-mp3", "audacious.desktop"},
        {"a key's later line keeps the place of its first", "",
         {{"config/mimeapps.list",
           defaults("audio/mp3=gone.desktop;\naudio/mpeg=vlc.desktop;\n"
                    "audio/mp3=audacious.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "audio/mp3", "vlc.desktop"},
        {"an alias line of dead ids passes to the next line", "",
         {{"config/mimeapps.list",
           defaults("audio/mp3=gone.desktop;\naudio/mpeg=vlc.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/mimeapps.list", "", "vlc.desktop"},
        {"the ids of an alias line are tried in order", "",
         {{"config/mimeapps.list",
           defaults("audio/mp3=gone.desktop;vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/mimeapps.list", "audio/mp3", "audacious.desktop"},
        {"an alias in a later section of the same name", "",
         {{"config/mimeapps.list",
           defaults("audio/mpeg=gone.desktop;\n[Added Associations]\naudio/mpeg=vlc.desktop;\n"
                    "[Default Applications]\naudio/mp3=audacious.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "audio/mp3", ""},
        {"an alias in an earlier file beats the type in a later one", "",
         {{"config/mimeapps.list", defaults("audio/mp3=vlc.desktop;\n")},
          {"etc-xdg/mimeapps.list", defaults("audio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/mimeapps.list", "audio/mp3", "audacious.desktop"},
        {"an alias in a later file does not beat the type in an earlier one", "",
         {{"config/mimeapps.list", defaults("audio/mpeg=audacious.desktop;\n")},
          {"etc-xdg/mimeapps.list", defaults("audio/mp3=vlc.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "", "audacious.desktop"},
        {"an alias in a desktop's file beats the type in mimeapps.list", "Hyprland",
         {{"config/mimeapps.list", defaults("audio/mpeg=audacious.desktop;\n")},
          {"config/hyprland-mimeapps.list", defaults("audio/mp3=vlc.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/hyprland-mimeapps.list", "audio/mp3",
         "audacious.desktop"},
        {"a dead alias in a desktop's file passes to an alias in mimeapps.list", "Hyprland",
         {{"config/mimeapps.list", defaults("audio/mp3=audacious.desktop;\n")},
          {"config/hyprland-mimeapps.list", defaults("audio/x-mp3=gone.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "audio/mp3", ""},
        {"an alias in the user's data folder beats the type in the system's", "",
         {{"data/applications/mimeapps.list", defaults("audio/mp3=vlc.desktop;\n")},
          {"system-data/applications/mimeapps.list", defaults("audio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "data/applications/mimeapps.list", "audio/mp3",
         "audacious.desktop"},
        {"an alias of the user's data folder's database", "",
         {{"data/mime/aliases", "audio/x-vorlen audio/mpeg\n"},
          {"config/mimeapps.list",
           defaults("audio/x-vorlen=vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "vlc.desktop", "config/mimeapps.list", "audio/x-vorlen",
         "audacious.desktop"},
        {"the user's data folder's database comes before the system's", "",
         {{"data/mime/aliases", "audio/mp3 audio/ogg\n"},
          {"config/mimeapps.list",
           defaults("audio/mp3=vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/ogg", "vlc.desktop", "config/mimeapps.list", "audio/mp3", ""},
        {"the user's data folder's alias leaves the system's type", "",
         {{"data/mime/aliases", "audio/mp3 audio/ogg\n"},
          {"config/mimeapps.list",
           defaults("audio/mp3=vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "", "audacious.desktop"},
        {"without a database an alias is a type of its own", "",
         {{"config/mimeapps.list",
           defaults("audio/mp3=vlc.desktop;\naudio/mpeg=audacious.desktop;\n")}},
         "audio/mpeg", "audacious.desktop", "config/mimeapps.list", "", "audacious.desktop",
         false},
    };
    for (const AliasCase& c : cases) {
        SCOPED_TRACE(c.name);
        // data/applications loses only its list, as vlc.desktop and audacious.desktop lie beside
        // it and must last for all cases. system-data goes as a whole, so the alias database has
        // to be written again afterwards.
        for (const char* path : {"config/mimeapps.list", "config/hyprland-mimeapps.list",
                                 "etc-xdg", "data/mime", "data/applications/mimeapps.list",
                                 "system-data"}) {
            std::filesystem::remove_all(temp_.file(path));
        }
        if (c.real_aliases) temp_.write("system-data/mime/aliases", *real_aliases);
        for (const File& file : c.files) temp_.write(file.relpath, file.text);
        current_desktop_ = c.desktops;

        EXPECT_EQ(gio_default(c.type), c.opened);
        // Compared with a column of its own: in this table the answer differs from gio's exactly
        // in the cases that have a key.
        EXPECT_EQ(xdg_mime_default(c.type), c.xdg_mime);
        // An empty optional compares unequal to a value, so a missing default fails here without
        // an ASSERT.
        EXPECT_EQ(resolve(c.type), (EffectiveDefault{c.opened, temp_.file(c.decided), c.key}));
    }
}

// Only lines with an = inside a [Default Applications] section count. text/plain stands before any
// header, text/css is in a comment, and image/png has no = on one line and the wrong section on
// the other, so all three are left out. The header is found despite its carriage return or the
// blanks around it.
TEST(ParseDefaultsFile, ReadsTheDefaultApplicationsLines) {
    const DefaultsFile file = parse_defaults_file(
        "/x/mimeapps.list",
        "text/plain=early.desktop;\n"
        "[Default Applications]\r\n"
        "  text/html =  a.desktop;;b.desktop  \n"
        "# text/css=comment.desktop;\n"
        "image/png\n"
        "[Added Associations]\n"
        "image/png=added.desktop;\n"
        " [Default Applications] \n"
        "video/mp4=c.desktop\n"
        "text/html=later.desktop;\n");
    EXPECT_EQ(file.path, "/x/mimeapps.list");
    // A later line replaces the ids of its key and does not add to them, also across sections, so
    // text/html ends with later.desktop alone. The outer key is the type and the inner one the key
    // as written; without aliases they are equal.
    EXPECT_EQ(file.defaults, (DefaultsFile::Defaults{
                                 {"text/html", {{"text/html", {"later.desktop"}}}},
                                 {"video/mp4", {{"video/mp4", {"c.desktop"}}}},
                             }));
}

TEST(ParseDefaultsFile, GathersTheKeysOfATypeInTheOrderOfTheirFirstLines) {
    const MimeAliases aliases = parse_mime_aliases(
        "audio/mp3 audio/mpeg\naudio/x-mp3 audio/mpeg\napplication/x-zip-compressed "
        "application/zip\n");
    // audio/mp3 takes its place with a.desktop and keeps it when its later line brings d.desktop.
    // The audio/x-mp3 line under [Added Associations] gives that key neither ids nor a place.
    const std::string text =
        "[Default Applications]\n"
        "audio/mp3=a.desktop;\n"
        "audio/mpeg=b.desktop;gone.desktop;\n"
        "application/zip=z.desktop;\n"
        "[Added Associations]\n"
        "audio/x-mp3=added.desktop;\n"
        "[Default Applications]\n"
        "audio/x-mp3=c.desktop;\n"
        "audio/mp3=d.desktop;\n"
        "application/x-zip-compressed=\n";
    const DefaultsFile file = parse_defaults_file("/x/mimeapps.list", text, aliases);
    // Parsing does not look at what is installed, so gone.desktop stays in the list. A key with an
    // empty value stays too, with no ids.
    EXPECT_EQ(file.defaults,
              (DefaultsFile::Defaults{
                  {"audio/mpeg",
                   {{"audio/mp3", {"d.desktop"}},
                    {"audio/mpeg", {"b.desktop", "gone.desktop"}},
                    {"audio/x-mp3", {"c.desktop"}}}},
                  {"application/zip",
                   {{"application/zip", {"z.desktop"}}, {"application/x-zip-compressed", {}}}},
              }));
    const std::vector<std::string_view> mpeg = {"d.desktop", "b.desktop", "gone.desktop",
                                                "c.desktop"};
    // The ids of the keys are joined in key order, and asking by the type or by an alias gives the
    // same list.
    EXPECT_EQ(file_defaults(file, "audio/mpeg", aliases), mpeg);
    EXPECT_EQ(file_defaults(file, "audio/x-mp3", aliases), mpeg);
    EXPECT_EQ(file_defaults(file, "application/x-zip-compressed", aliases),
              std::vector<std::string_view>{"z.desktop"});
    EXPECT_EQ(file_defaults(file, "audio/ogg", aliases), std::vector<std::string_view>{});

    // Without the aliases every key is a type of its own.
    const DefaultsFile plain = parse_defaults_file("/x/mimeapps.list", text);
    // The five are audio/mp3, audio/mpeg, audio/x-mp3, application/zip and
    // application/x-zip-compressed, which the aliases had joined into two types.
    EXPECT_EQ(plain.defaults.size(), 5u);
    EXPECT_EQ(file_defaults(plain, "audio/mpeg", {}),
              (std::vector<std::string_view>{"b.desktop", "gone.desktop"}));
    EXPECT_EQ(file_defaults(plain, "audio/mp3", {}), std::vector<std::string_view>{"d.desktop"});
}

}  // namespace
}  // namespace vorlen::testing
