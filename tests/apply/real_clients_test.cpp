// The desktop's own tools (GLib's gio and xdg-utils' xdg-mime) must agree with what `set` wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "main/process_support.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

class RealClients : public ::testing::Test {
  protected:
    void SetUp() override {
        // GLib hides a desktop entry whose program is not on PATH, so the browsers get
        // stand-ins too.
        for (const char* name :
             {"xdg-settings", "hyprctl", "notify-send", "firefox", "chromium", "feh"}) {
            temp_.write_executable(std::string("bin/") + name, "#!/bin/sh\nexit 0\n");
        }
        desktop("firefox.desktop", "Firefox", "firefox %u");
        desktop("chromium.desktop", "Chromium", "chromium %U");
    }

    void desktop(const std::string& file, const std::string& name, const std::string& exec) {
        temp_.write("data/applications/" + file,
                    "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                        "\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    }

    std::vector<std::string> environment() const {
        return {"HOME=" + temp_.file("home"),
                "XDG_CONFIG_HOME=" + temp_.file("config"),
                "XDG_DATA_HOME=" + temp_.file("data"),
                "XDG_DATA_DIRS=" + temp_.file("data"),
                "XDG_STATE_HOME=" + temp_.file("state"),
                "XDG_CACHE_HOME=" + temp_.file("cache"),
                "PATH=" + temp_.file("bin") + ":/usr/bin:/bin",
                "LANG=C.UTF-8"};
    }

    ProcessResult run(std::vector<std::string> argv) const {
        ProcessSpec launch;
        launch.program = argv.front();
        launch.argv = std::move(argv);
        launch.env = environment();
        return run_process(launch);
    }

    // What a tool prints, trimmed of the final newline; the test fails when it does not run.
    std::string ask(std::vector<std::string> argv) const {
        const ProcessResult result = run(std::move(argv));
        EXPECT_TRUE(result.started && result.exited && result.exit_status == 0)
            << result.err << " (status " << result.exit_status << ")";
        std::string out = result.out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    std::string gio_default(const std::string& mime_type) const {
        // gio prints "Default application for “TYPE”: ID" first.
        const std::string out = ask({"/usr/bin/gio", "mime", mime_type});
        const std::string first_line = out.substr(0, out.find('\n'));
        const std::size_t colon = first_line.rfind(": ");
        return colon == std::string::npos ? first_line : first_line.substr(colon + 2);
    }

    std::string xdg_mime_default(const std::string& mime_type) const {
        return ask({"/usr/bin/xdg-mime", "query", "default", mime_type});
    }

    void set_browser(const std::string& app) const {
        const ProcessResult result = run({VORLEN_BINARY, "set", "browser", app});
        ASSERT_TRUE(result.exited);
        ASSERT_EQ(result.exit_status, 0) << result.err;
    }

    TempDir temp_;
};

TEST_F(RealClients, AgreeWithTheBrowserThatSetWrote) {
    set_browser("firefox");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "firefox.desktop");
    EXPECT_EQ(gio_default("x-scheme-handler/http"), "firefox.desktop");
    EXPECT_EQ(gio_default("text/html"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/https"), "firefox.desktop");

    set_browser("Chromium");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    EXPECT_EQ(xdg_mime_default("text/html"), "chromium.desktop");
}

TEST_F(RealClients, StillReadAFileWithOtherSectionsCommentsAndCrlfAfterARewrite) {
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
    EXPECT_EQ(gio_default("text/html"), "chromium.desktop");

    set_browser("firefox");
    EXPECT_EQ(gio_default("text/html"), "firefox.desktop");
    EXPECT_EQ(gio_default("image/png"), "feh.desktop");
    EXPECT_EQ(xdg_mime_default("x-scheme-handler/http"), "firefox.desktop");
    EXPECT_EQ(xdg_mime_default("image/png"), "feh.desktop");

    const auto text = read_file(temp_.file("config/mimeapps.list"));
    ASSERT_TRUE(text.has_value());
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

}  // namespace
}  // namespace vorlen::testing
