// What the desktop opens for a type, by the association files' order of precedence: our
// resolver, `check`, GLib's gio and xdg-utils' xdg-mime must all give the same answer.

#include "apply/mime_precedence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {

// Lines of a [Default Applications] section giving the browser's three types to the ids.
std::string browser_defaults(const std::string& ids) {
    return "[Default Applications]\nx-scheme-handler/http=" + ids +
           "\nx-scheme-handler/https=" + ids + "\ntext/html=" + ids + "\n";
}

struct File {
    std::string relpath;
    std::string text;
};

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
        EnvGuard env;
        for (const std::string& pair : environment()) {
            const std::size_t equals = pair.find('=');
            env.set(pair.substr(0, equals), pair.substr(equals + 1));
        }
        if (current_desktop_.empty()) env.unset("XDG_CURRENT_DESKTOP");
        const std::vector<DesktopEntry> entries = scan_desktop_entries();
        return DefaultsChain::read(entries).lookup(mime_type);
    }
};

TEST_F(MimePrecedence, ResolverCheckGioAndXdgMimeAgree) {
    temp_.write("config/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    const std::string firefox = browser_defaults("firefox.desktop;");
    const std::string chromium = browser_defaults("chromium.desktop;");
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
        for (const char* file : {"hyprland", "gnome", "ubuntu", "kde"}) {
            std::filesystem::remove(temp_.file("config/" + std::string(file) + "-mimeapps.list"));
        }
        std::filesystem::remove(temp_.file("data/applications/mimeapps.list"));
        for (const File& file : c.files) temp_.write(file.relpath, file.text);
        current_desktop_ = c.desktops;

        const std::string type = "x-scheme-handler/https";
        EXPECT_EQ(gio_default(type), c.opened);
        EXPECT_EQ(xdg_mime_default(type), c.opened);
        const std::optional<EffectiveDefault> ours = resolve(type);
        ASSERT_TRUE(ours.has_value());
        EXPECT_EQ(*ours, (EffectiveDefault{c.opened, temp_.file(c.decided)}));

        // check agrees: the line of a browser choice of firefox.
        const ProcessResult checked = run({VORLEN_BINARY, "check", "browser"});
        ASSERT_TRUE(checked.exited);
        if (c.opened == "firefox.desktop") {
            EXPECT_EQ(checked.exit_status, 0);
            EXPECT_EQ(checked.out, "✓ browser: firefox → firefox.desktop: the desktop opens it (" +
                                       temp_.file(c.decided) + ")\n");
        } else {
            EXPECT_EQ(checked.exit_status, 1);
            const bool own = c.decided == "config/mimeapps.list";
            EXPECT_EQ(checked.out,
                      "✗ browser: firefox → firefox.desktop: the desktop opens " + c.opened +
                          " for x-scheme-handler/http and 2 more types (" +
                          temp_.file(c.decided) + "): " +
                          (own ? "not applied" : "another file wins") + "\n");
        }
    }
}

TEST_F(MimePrecedence, NoFileNamingAnInstalledProgramIsNoDefault) {
    temp_.write("config/mimeapps.list", browser_defaults("gone.desktop;"));
    EXPECT_EQ(resolve("x-scheme-handler/https"), std::nullopt);
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "");
    EXPECT_EQ(resolve("image/png"), std::nullopt);
}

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
    EXPECT_EQ(file.defaults,
              (std::unordered_map<std::string, std::vector<std::string>>{
                  {"text/html", {"later.desktop"}},
                  {"video/mp4", {"c.desktop"}},
              }));
}

}  // namespace
}  // namespace vorlen::testing
