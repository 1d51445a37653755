// Resetting a category takes back exactly the association lines its choice wrote.

#include "apply/mime_reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apply/mimeapps.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::read_file;
using testing::TempDir;

// A line goes only if it stands in a [Default Applications] section, its key is one of the given
// types and its whole value is the id, with or without one closing semicolon. Anything else stays.
TEST(RemoveMimeDefaults, TakesOutOnlyTheLinesThatGiveATypeToExactlyTheId) {
    struct Case {
        std::string name;
        std::string old_text;
        std::string expected;  // "" means: unchanged, byte for byte
        std::size_t removed;
    };
    const std::string written =
        "[Default Applications]\n"
        "x-scheme-handler/http=chromium.desktop;\n"
        "x-scheme-handler/https=chromium.desktop;\n"
        "text/html=chromium.desktop;\n";
    // Blanks around the id are ignored, so "chromium.desktop ; " matches, but "chromium.desktop;;"
    // does not, nor does Chromium.desktop with its capital letter. A header stays even when its
    // section becomes empty. Line ends are kept as long as nothing is removed; once one line goes,
    // CRLF becomes LF in the whole text.
    const std::vector<Case> cases = {
        {"an empty file", "", "", 0},
        {"what the writer wrote", written, "[Default Applications]\n", 3},
        {"other sections, other types and other programs stay",
         "# by hand\n[Added Associations]\ntext/html=chromium.desktop;\n\n"
         "[Default Applications]\nimage/png=chromium.desktop;\ntext/html=chromium.desktop;\n"
         "x-scheme-handler/mailto=thunderbird.desktop;\n"
         "x-scheme-handler/http=firefox.desktop;\n\n"
         "[Removed Associations]\nx-scheme-handler/https=chromium.desktop;\n",
         "# by hand\n[Added Associations]\ntext/html=chromium.desktop;\n\n"
         "[Default Applications]\nimage/png=chromium.desktop;\n"
         "x-scheme-handler/mailto=thunderbird.desktop;\n"
         "x-scheme-handler/http=firefox.desktop;\n\n"
         "[Removed Associations]\nx-scheme-handler/https=chromium.desktop;\n",
         1},
        {"without the semicolon, with blanks around key, value and header",
         "  [Default Applications] \n  text/html = chromium.desktop \nx-scheme-handler/http=\t"
         "chromium.desktop ; \n",
         "  [Default Applications] \n", 2},
        {"a line that lists other ids too was not written by the choice",
         "[Default Applications]\ntext/html=chromium.desktop;firefox.desktop;\n"
         "x-scheme-handler/http=firefox.desktop;chromium.desktop;\n"
         "x-scheme-handler/https=chromium.desktop;;\n",
         "", 0},
        {"ids that only start or end alike stay",
         "[Default Applications]\ntext/html=chromium.desktop.bak;\n"
         "x-scheme-handler/http=org.chromium.desktop;\nx-scheme-handler/https=Chromium.desktop;\n",
         "", 0},
        {"only sections named exactly so",
         "[default applications]\ntext/html=chromium.desktop;\n"
         "[Default Applications Extra]\ntext/html=chromium.desktop;\n",
         "", 0},
        {"before any header nothing is touched", "text/html=chromium.desktop;\n", "", 0},
        {"every section of that name: GLib reads them all",
         "[Default Applications]\ntext/html=chromium.desktop;\n[Other]\na=b\n"
         "[Default Applications]\nx-scheme-handler/https=chromium.desktop;\n",
         "[Default Applications]\n[Other]\na=b\n[Default Applications]\n", 2},
        {"comments and lines without = stay; CRLF is mended once something goes",
         "[Default Applications]\r\n# text/html=chromium.desktop;\r\nbroken line\r\n"
         "text/html=chromium.desktop;",
         "[Default Applications]\n# text/html=chromium.desktop;\nbroken line\n", 1},
        {"CRLF stays when nothing goes", "[Default Applications]\r\ntext/plain=x.desktop;\r\n", "",
         0},
        {"bytes that are not UTF-8 are kept",
         "[Default Applications]\ntext/html=chromium.desktop;\nx/\xff=\xfe;\n",
         "[Default Applications]\nx/\xff=\xfe;\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MimeRemoval removal =
            remove_mime_defaults(c.old_text, mime_types(Category::browser), "chromium.desktop");
        // An empty expected text stands for the old text, so a case that changes nothing need not
        // repeat it.
        EXPECT_EQ(removal.text, c.expected.empty() ? c.old_text : c.expected);
        EXPECT_EQ(removal.removed, c.removed);
    }
    // An empty id matches nothing, not even an empty value.
    const std::string empty_value = "[Default Applications]\ntext/html=\ntext/html=;\n";
    // The value of the first line equals an empty id, so a plain comparison would remove that
    // line.
    EXPECT_EQ(remove_mime_defaults(empty_value, mime_types(Category::browser), "").text,
              empty_value);
    EXPECT_EQ(remove_mime_defaults(empty_value, mime_types(Category::browser), "").removed, 0u);
}

// Both calls start from the same text, so the second does not build on the first: the browser
// takes out text/html, 1 line, and the editor text/plain and text/html, 2 lines. image/png has the
// same id but belongs to neither category and stays both times.
TEST(RemoveMimeDefaults, OnlyTheCategorysTypes) {
    // text/html is a type of both the text editor and the browser; text/plain only of the editor.
    const std::string text =
        "[Default Applications]\ntext/plain=org.xfce.mousepad.desktop;\n"
        "text/html=org.xfce.mousepad.desktop;\nimage/png=org.xfce.mousepad.desktop;\n";
    const MimeRemoval browser =
        remove_mime_defaults(text, mime_types(Category::browser), "org.xfce.mousepad.desktop");
    EXPECT_EQ(browser.text,
              "[Default Applications]\ntext/plain=org.xfce.mousepad.desktop;\n"
              "image/png=org.xfce.mousepad.desktop;\n");
    EXPECT_EQ(browser.removed, 1u);
    const MimeRemoval editor =
        remove_mime_defaults(text, mime_types(Category::text_editor), "org.xfce.mousepad.desktop");
    EXPECT_EQ(editor.text, "[Default Applications]\nimage/png=org.xfce.mousepad.desktop;\n");
    EXPECT_EQ(editor.removed, 2u);
}

// Runs the reset on real files, with the home, configuration, data and program folders all moved
// into a temporary folder. Members are built in the order they are declared, so temp_ exists
// before the constructor takes paths from it, and it is destroyed after env_.
class ResetMimeDefaults : public ::testing::Test {
  protected:
    ResetMimeDefaults() {
        env_.set("HOME", temp_.file("home"));
        env_.set("XDG_CONFIG_HOME", temp_.file("config"));
        env_.set("XDG_DATA_HOME", temp_.file("data"));
        env_.set("XDG_DATA_DIRS", temp_.file("system"));
        // PATH names only this folder, so programs of the machine that runs the tests are not
        // found through it.
        env_.set("PATH", temp_.file("bin"));
    }
    std::string mimeapps() const { return temp_.file("config/mimeapps.list"); }
    TempDir temp_;
    EnvGuard env_;
};

TEST_F(ResetMimeDefaults, WritesTheFileOnlyWhenALineGoes) {
    // Applied by the writer, then reset.
    ASSERT_TRUE(write_mime_defaults(std::vector<MimePair>{{"image/png", "feh.desktop"}}).written);
    // The second write keeps the image/png line of the first. That line must also outlive the
    // reset, as its type is not one of the browser's.
    ASSERT_TRUE(
        write_mime_defaults(std::vector<MimePair>{{"x-scheme-handler/http", "chromium.desktop"},
                                                  {"x-scheme-handler/https", "chromium.desktop"},
                                                  {"text/html", "chromium.desktop"}})
            .written);
    MimeResetResult reset = reset_mime_defaults(Category::browser, "chromium.desktop");
    EXPECT_EQ(reset.path, mimeapps());
    EXPECT_TRUE(reset.written);
    // The count is of lines: one each for http, https and text/html.
    EXPECT_EQ(reset.removed, 3u);
    EXPECT_EQ(reset.failed_step, FileStep::none);
    EXPECT_EQ(read_file(mimeapps()), "[Default Applications]\nimage/png=feh.desktop;\n");

    // Nothing left to take back: not written, nothing counted.
    reset = reset_mime_defaults(Category::browser, "chromium.desktop");
    EXPECT_FALSE(reset.written);
    EXPECT_EQ(reset.removed, 0u);
    EXPECT_EQ(reset.failed_step, FileStep::none);

    // A category without types, or no id, never touches the file.
    reset = reset_mime_defaults(Category::terminal, "feh.desktop");
    // feh.desktop is the very id that is still in the file, so the image/png line would go if the
    // category's types were not looked at.
    EXPECT_FALSE(reset.written);
    reset = reset_mime_defaults(Category::image_viewer, "");
    EXPECT_FALSE(reset.written);
    EXPECT_EQ(read_file(mimeapps()), "[Default Applications]\nimage/png=feh.desktop;\n");
}

// A missing file means that there is nothing to take back and is no error, while a path that is
// there but cannot be read is reported with the failed step and the error.
TEST_F(ResetMimeDefaults, AMissingFileStaysMissingAndAnUnreadableOneIsReported) {
    MimeResetResult reset = reset_mime_defaults(Category::browser, "chromium.desktop");
    EXPECT_FALSE(reset.written);
    EXPECT_EQ(reset.failed_step, FileStep::none);
    EXPECT_FALSE(read_file(mimeapps()));

    // A folder where the file should be: it cannot be read, and it is left as it is.
    std::filesystem::create_directories(mimeapps());
    reset = reset_mime_defaults(Category::browser, "chromium.desktop");
    EXPECT_FALSE(reset.written);
    EXPECT_EQ(reset.removed, 0u);
    // Without the step, the caller could not tell this from a reset that found no line, where
    // written is false and removed is 0 as well.
    EXPECT_EQ(reset.failed_step, FileStep::read);
    EXPECT_TRUE(reset.error);
}

// desktop_id_to_reset() gives the id to hand to the reset, or nothing when no line should be taken
// back: nothing was saved, the saved text leads to no desktop id, the category has no types, or
// the id is the one the built-in default resolves to.
TEST_F(ResetMimeDefaults, TheIdToTakeBackIsTheOneThePreviousChoiceWasWrittenUnder) {
    temp_.write_executable("bin/mousepad", "#!/bin/sh\n");
    temp_.write("system/applications/org.xfce.mousepad.desktop",
                "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %U\n");
    temp_.write("system/applications/chromium.desktop",
                "[Desktop Entry]\nType=Application\nName=Chromium\nExec=chromium %U\n");
    // Must come after the writes above, because the scan sees only the entries that are there at
    // that moment.
    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    struct Case {
        std::string name;
        Category category;
        std::optional<std::string> saved;
        std::optional<std::string> expected;
    };
    // mousepad and org.xfce.mousepad.desktop are two spellings that lead to the same id. The
    // category falls back to that program after a reset, so removing its lines would take away
    // associations that still hold. gedit gives org.gnome.TextEditor.desktop although the test
    // writes no entry of that name, so an id can be found without one.
    const std::vector<Case> cases = {
        {"a saved browser", Category::browser, "chromium", "chromium.desktop"},
        {"nothing saved", Category::browser, std::nullopt, std::nullopt},
        {"an empty saved text", Category::text_editor, "", std::nullopt},
        {"a saved editor that is not the built-in default", Category::text_editor, "gedit",
         "org.gnome.TextEditor.desktop"},
        // Debian's mousepad is installed as org.xfce.mousepad.desktop, which the built-in
        // default resolves to as well.
        {"the built-in default's id stays: the category keeps it", Category::text_editor,
         "mousepad", std::nullopt},
        {"the built-in default typed by its desktop id", Category::text_editor,
         "org.xfce.mousepad.desktop", std::nullopt},
        {"a saved text with no desktop id wrote nothing", Category::text_editor, "myedit",
         std::nullopt},
        {"a category without types", Category::terminal, "foot", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop_id_to_reset(c.category, c.saved, entries), c.expected);
    }
}

}  // namespace
}  // namespace vorlen
