// The desktop's own tools (GLib's gio and xdg-utils' xdg-mime) must agree with what `set` wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "apply/real_clients.h"

namespace vorlen::testing {
namespace {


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

TEST_F(RealClients, StillReadAFileWithOtherSectionsCommentsAndCrlfAfterARewrite) {
    program("feh");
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

    set("browser", "firefox");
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
    temp_.write("config/vorlen/defaults.json", "{\"browser\": \"firefox\"}");
    EXPECT_EQ(gio_default("x-scheme-handler/https"), "chromium.desktop");
    ProcessResult checked = run({VORLEN_BINARY, "check", "browser"});
    EXPECT_EQ(checked.exit_status, 1);

    const ProcessResult result = set("browser", "firefox");
    EXPECT_EQ(result.err, "");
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
    EXPECT_EQ(checked.out, "✓ browser: firefox → firefox.desktop: the desktop opens it (" +
                               temp_.file("config/mimeapps.list") + ")\n");
}

}  // namespace
}  // namespace vorlen::testing
