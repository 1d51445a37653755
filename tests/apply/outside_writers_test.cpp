// Outside programs that write the user's mimeapps.list their own way run under our lock and
// leave it as they found it: a dotfile link stays a link, a private file stays private.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {

class OutsideWriters : public RealClients {};

// Debian's own xdg-settings, on a desktop it does not know (Hyprland), writes mimeapps.list
// through a temporary file of its own.
TEST_F(OutsideWriters, XdgSettingsLeavesALinkedPrivateMimeappsListALinkedPrivateFile) {
    if (!std::filesystem::exists("/usr/bin/xdg-settings")) GTEST_SKIP() << "no xdg-settings";
    current_desktop_ = "Hyprland";
    std::filesystem::remove(temp_.file("bin/xdg-settings"));
    const std::string kept = "[Default Applications]\nimage/png=feh.desktop;\n";
    const std::string target = temp_.write("dotfiles/mimeapps.list", kept);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    std::filesystem::create_directories(temp_.file("config"));
    std::filesystem::create_symlink("../dotfiles/mimeapps.list", temp_.file("config/mimeapps.list"));

    const ProcessResult result = set("browser", "firefox");
    EXPECT_NE(result.out.find("xdg-settings"), std::string::npos) << result.out << result.err;

    const std::string link = temp_.file("config/mimeapps.list");
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../dotfiles/mimeapps.list");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const std::string text = read_file(target).value_or("");
    EXPECT_NE(text.find("image/png=feh.desktop;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("x-scheme-handler/https=firefox.desktop;\n"), std::string::npos) << text;
    for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "text/html"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gio_default(type), "firefox.desktop");
    }
}

}  // namespace
}  // namespace vorlen::testing
