/*
 * Pins how a program's desktop id gets into mimeapps.list, first as a pure change of text and then
 * on disk. The table test fixes which types a category has; pairs_for() joins those types with an
 * id, and rewrite_mimeapps() merges the pairs into an old text. with_firefox() builds the expected
 * texts around the three browser lines, which the text tests and the disk tests share. The fixture
 * then runs write_mime_defaults() in a temporary home, to show that it stores the rewritten text,
 * leaves an unchanged file untouched, keeps links and permissions, and reports failures without
 * harming what is there.
 */
#include "apply/mimeapps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::read_file;
using testing::TempDir;

// Keeps the order of the category's table, so the browser gives http, https and text/html in that
// order. A category without types gives an empty list.
std::vector<MimePair> pairs_for(Category category, const std::string& desktop_id) {
    std::vector<MimePair> pairs;
    for (std::string_view type : mime_types(category))
        pairs.push_back({std::string(type), desktop_id});
    return pairs;
}

const std::vector<MimePair> k_firefox = pairs_for(Category::browser, "firefox.desktop");

// The three browser lines that applying Firefox writes.
constexpr std::string_view k_firefox_lines =
    "x-scheme-handler/http=firefox.desktop;\n"
    "x-scheme-handler/https=firefox.desktop;\n"
    "text/html=firefox.desktop;\n";

// The text in before must end with a line break, or the first of the three lines would run on from
// its last line. What follows the first [Default Applications] section goes into after.
std::string with_firefox(std::string_view before, std::string_view after = "") {
    return std::string(before) + std::string(k_firefox_lines) + std::string(after);
}

// The counts, both ends and a few places in between pin the tables, because their order becomes
// the order of the lines that are written.
TEST(MimeTables, HoldTheTypesOfTheSevenFileCategories) {
    const struct {
        Category category;
        std::size_t count;
        std::string_view first;
        std::string_view last;
    } rows[] = {
        {Category::text_editor, 34, "application/ecmascript", "text/xml"},
        {Category::browser, 3, "x-scheme-handler/http", "text/html"},
        {Category::image_viewer, 32, "image/avif", "image/x-xpixmap"},
        {Category::pdf_viewer, 10, "application/acrobat", "image/vnd.pdf"},
        {Category::video_player, 34, "application/sdp", "video/x-theora+ogg"},
        {Category::audio_player, 28, "application/ogg", "audio/x-wavpack"},
        {Category::archive, 30, "application/bzip2", "application/zip"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(category_key(row.category)));
        std::span<const std::string_view> types = mime_types(row.category);
        // An ASSERT, because front() and back() of an empty span are undefined.
        ASSERT_EQ(types.size(), row.count);
        EXPECT_TRUE(has_mime_types(row.category));
        EXPECT_EQ(types.front(), row.first);
        EXPECT_EQ(types.back(), row.last);
        EXPECT_EQ(std::set<std::string_view>(types.begin(), types.end()).size(), types.size());
        for (std::string_view type : types) {
            EXPECT_EQ(std::count(type.begin(), type.end(), '/'), 1) << type;
            // A blank, = or ; inside a type would break the key=id; form of a line.
            EXPECT_EQ(type.find_first_of(" =;\t"), std::string_view::npos) << type;
        }
    }
    EXPECT_EQ(mime_types(Category::text_editor)[12], "text/html");
    EXPECT_EQ(mime_types(Category::text_editor)[18], "text/x-c++src");
    EXPECT_EQ(mime_types(Category::archive)[4], "application/x-7z-compressed-tar");
    EXPECT_EQ(mime_types(Category::archive)[28], "application/zstd");
    EXPECT_EQ(mime_types(Category::image_viewer)[9], "image/svg+xml");
    EXPECT_EQ(mime_types(Category::pdf_viewer)[1], "application/pdf");

    for (Category category : {Category::terminal, Category::file_manager, Category::terminal_editor,
                              Category::launcher}) {
        SCOPED_TRACE(std::string(category_key(category)));
        EXPECT_TRUE(mime_types(category).empty());
        EXPECT_FALSE(has_mime_types(category));
    }
}

// The rewrite takes the lines of the given types out of every section named exactly [Default
// Applications], then puts the new lines at the end of the first one, after its trailing blank
// lines and comments. If there is none, the header is added at the end of the text. Other keys,
// sections, comments and lines without = stay in their order; only CRLF becomes LF, and a missing
// last line break is added.
TEST(RewriteMimeapps, WritesIntoTheFirstDefaultApplicationsSection) {
    // In "a later section of the same name", text/html=a.desktop goes from the first section and
    // the three new lines stand there before [Other]. In the second section text/html=b.desktop
    // and " x-scheme-handler/http =b.desktop;" go, since blanks around a key do not count, while
    // the comment, image/png and the blank line stay. The first header is written without the
    // blanks around it, but a later one keeps them.
    const struct {
        const char* name;
        std::string old_text;
        std::string expected;
    } cases[] = {
        {"empty file", "", with_firefox("[Default Applications]\n")},
        {"replaces the category's types, keeps the others",
         "[Added Associations]\nimage/png=feh.desktop;\n\n"
         "[Default Applications]\ntext/html=chromium.desktop;\nimage/png=feh.desktop;\n",
         with_firefox("[Added Associations]\nimage/png=feh.desktop;\n\n"
                      "[Default Applications]\nimage/png=feh.desktop;\n")},
        {"CRLF becomes LF", "[Default Applications]\r\nimage/png=feh.desktop;\r\n",
         with_firefox("[Default Applications]\nimage/png=feh.desktop;\n")},
        {"a lone CR stays", "[Default Applications]\nimage/png=a\rb;\n",
         with_firefox("[Default Applications]\nimage/png=a\rb;\n")},
        {"missing final newline", "[Default Applications]\nimage/png=feh.desktop;",
         with_firefox("[Default Applications]\nimage/png=feh.desktop;\n")},
        {"header with blanks around", " \t[Default Applications]  \nimage/png=feh.desktop;\n",
         with_firefox("[Default Applications]\nimage/png=feh.desktop;\n")},
        {"header with Unicode blanks around",
         "\xC2\xA0[Default Applications]\xE3\x80\x80\ntext/html=x;\n",
         with_firefox("[Default Applications]\n")},
        {"header case matters", "[default applications]\ntext/html=x;\n",
         with_firefox("[default applications]\ntext/html=x;\n[Default Applications]\n")},
        {"a later section of the same name loses the types and keeps the rest",
         "[Default Applications]\ntext/html=a.desktop;\n[Other]\nx=y\n"
         "[Default Applications]\r\ntext/html=b.desktop;\r\n# mine\nimage/png=feh.desktop;\n"
         " x-scheme-handler/http =b.desktop;\n\n",
         with_firefox("[Default Applications]\n",
                      "[Other]\nx=y\n[Default Applications]\n# mine\nimage/png=feh.desktop;\n"
                      "\n")},
        {"second header right after the first",
         "[Default Applications]\n[Default Applications]\ntext/html=b.desktop;\n",
         with_firefox("[Default Applications]\n", "[Default Applications]\n")},
        {"a later header keeps its blanks",
         "[Default Applications]\n[Other]\n \t[Default Applications]  \ntext/html=b.desktop;\n"
         "[Default Applications]\nx-scheme-handler/https=c.desktop;\nimage/png=feh.desktop;\n",
         with_firefox("[Default Applications]\n",
                      "[Other]\n \t[Default Applications]  \n[Default Applications]\n"
                      "image/png=feh.desktop;\n")},
        {"the lines go into the first section, not the last",
         "[Added Associations]\ntext/html=a.desktop;\n[Default Applications]\nimage/png=feh.desktop;"
         "\n[Other]\n[Default Applications]\nimage/gif=feh.desktop;\n",
         with_firefox("[Added Associations]\ntext/html=a.desktop;\n[Default Applications]\n"
                      "image/png=feh.desktop;\n",
                      "[Other]\n[Default Applications]\nimage/gif=feh.desktop;\n")},
        {"keys with blanks before the key and before the =",
         "[Default Applications]\n  text/html=old.desktop;\nx-scheme-handler/http =old.desktop;\n"
         "\tx-scheme-handler/https\t= old.desktop;\n\xC2\xA0text/html\xC2\xA0=old.desktop;\n",
         with_firefox("[Default Applications]\n")},
        {"other keys stay, also when they name another program or differ in case",
         "[Default Applications]\nimage/png=feh.desktop;\ntext/HTML=a.desktop;\n"
         "text/html2=a.desktop;\nx-scheme-handler/https-x=a.desktop;\n",
         with_firefox("[Default Applications]\nimage/png=feh.desktop;\ntext/HTML=a.desktop;\n"
                      "text/html2=a.desktop;\nx-scheme-handler/https-x=a.desktop;\n")},
        {"only the text before the first = is the key",
         "[Default Applications]\ntext/html=a=b;\ntext=html=c;\n",
         with_firefox("[Default Applications]\ntext=html=c;\n")},
        {"lines without = and empty keys stay", "[Default Applications]\njust words\n=x.desktop;\n",
         with_firefox("[Default Applications]\njust words\n=x.desktop;\n")},
        {"new lines after trailing blank lines and comments",
         "[Default Applications]\nimage/png=feh.desktop;\n# comment\n\n"
         "[Added Associations]\nimage/png=feh.desktop;\n",
         with_firefox("[Default Applications]\nimage/png=feh.desktop;\n# comment\n\n",
                      "[Added Associations]\nimage/png=feh.desktop;\n")},
        {"lines before the first header stay",
         "# my defaults\n\nloose=line\n[Default Applications]\ntext/html=x;\n",
         with_firefox("# my defaults\n\nloose=line\n[Default Applications]\n")},
        {"no section: added at the end without a blank line",
         "[Added Associations]\nimage/png=feh.desktop;\n",
         with_firefox("[Added Associations]\nimage/png=feh.desktop;\n[Default Applications]\n")},
        {"no section after a trailing blank line",
         "[Added Associations]\nimage/png=feh.desktop;\n\n",
         with_firefox("[Added Associations]\nimage/png=feh.desktop;\n\n[Default Applications]\n")},
        {"any trimmed line starting with [ is a header and ends the section",
         "[Default Applications]\ntext/html=x;\n  [broken\ntext/html=y;\n",
         with_firefox("[Default Applications]\n", "  [broken\ntext/html=y;\n")},
        {"a header with more text is another section but still ends this one",
         "[Default Applications]\ntext/html=y;\n[Default Applications] extra\ntext/html=x;\n",
         with_firefox("[Default Applications]\n", "[Default Applications] extra\ntext/html=x;\n")},
        {"a header with more text does not open the section",
         "[Default Applications] extra\ntext/html=x;\n[Default Applications]\ntext/html=y;\n"
         "[Other]\n",
         with_firefox("[Default Applications] extra\ntext/html=x;\n[Default Applications]\n",
                      "[Other]\n")},
        {"bytes that are not UTF-8 are kept",
         "# caf\xE9\n[Default Applications]\nimage/png=f\xFF\xFEh.desktop;\ntext/html=\xFE;\n"
         "\xFF text/html=x;\n\xA0text/html=y;\n[\xFF]\nq=\x80\n",
         with_firefox("# caf\xE9\n[Default Applications]\nimage/png=f\xFF\xFEh.desktop;\n"
                      "\xFF text/html=x;\n\xA0text/html=y;\n",
                      "[\xFF]\nq=\x80\n")},
    };
    // Blanks are judged as UTF-8 characters and not as bytes. The bytes C2 A0 are a no-break
    // space, so a text/html key behind them is found and its line goes; a lone A0 is no valid
    // character, so that line counts as another key and stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewrite_mimeapps(c.old_text, k_firefox), c.expected);
    }
}

// The lines are taken out and put back at the end of the first section, so a text comes out equal
// only if they already stand there in table order. On this rests that write_mime_defaults() can
// skip the write.
TEST(RewriteMimeapps, LeavesAnUpToDateTextUnchanged) {
    for (std::string text : {with_firefox("[Default Applications]\n"),
                             with_firefox("# top\n[Default Applications]\nimage/png=feh.desktop;\n",
                                          "[Other]\na=b\n")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rewrite_mimeapps(text, k_firefox), text);
    }
}

// The first pair of a type wins: a/x gets one.desktop, and the later two.desktop is dropped. The
// lines follow the order in which the types first appear.
TEST(RewriteMimeapps, WritesEachTypeOnceInTableOrder) {
    std::vector<MimePair> pairs = {
        {"a/x", "one.desktop"}, {"b/y", "one.desktop"}, {"a/x", "two.desktop"}};
    EXPECT_EQ(rewrite_mimeapps("", pairs),
              "[Default Applications]\na/x=one.desktop;\nb/y=one.desktop;\n");
}

// text/html is in the tables of both the editor and the browser, so each apply takes it from the
// other and leaves the other's remaining lines alone.
TEST(RewriteMimeapps, TheCategoryAppliedLastOwnsTextHtml) {
    std::string text = rewrite_mimeapps("", pairs_for(Category::text_editor, "mousepad.desktop"));
    text = rewrite_mimeapps(text, k_firefox);
    EXPECT_EQ(text.find("text/html=mousepad.desktop;"), std::string::npos);
    EXPECT_TRUE(text.ends_with(k_firefox_lines));
    EXPECT_NE(text.find("\ntext/plain=mousepad.desktop;\n"), std::string::npos);

    text = rewrite_mimeapps(text, pairs_for(Category::text_editor, "mousepad.desktop"));
    EXPECT_EQ(text.find("text/html=firefox.desktop;"), std::string::npos);
    EXPECT_NE(text.find("\ntext/html=mousepad.desktop;\n"), std::string::npos);
    // The editor's lines were taken out and added again at the end, so the text now ends with
    // text/xml, the last type of its table.
    EXPECT_TRUE(text.ends_with("\ntext/xml=mousepad.desktop;\n"));
}

// GLib lets an alias line decide for its type when it comes first, so an old
// audio/mp3=vlc.desktop; would beat the new audio/mpeg line. The rewrite gives such lines the new
// id in their old place, but adds none for aliases that have no line.
TEST(RewriteMimeapps, GivesTheLinesOfOtherNamesOfAWrittenTypeTheSameId) {
    const MimeAliases aliases = parse_mime_aliases(
        "audio/mp3 audio/mpeg\naudio/x-mp3 audio/mpeg\naudio/x-mpeg audio/mpeg\n"
        "application/x-zip-compressed application/zip\napplication/smil application/smil+xml\n");
    // Two of the written names are aliases themselves: audio/x-mpeg stands for audio/mpeg, and
    // application/smil for application/smil+xml, whose own line then counts as another name of a
    // written type.
    const std::vector<MimePair> audio = {{"audio/mpeg", "audacious.desktop"},
                                         {"audio/x-mpeg", "audacious.desktop"},
                                         {"application/smil", "audacious.desktop"}};
    const std::string audio_lines =
        "audio/mpeg=audacious.desktop;\naudio/x-mpeg=audacious.desktop;\n"
        "application/smil=audacious.desktop;\n";
    // "audio/x-mp3 = vlc.desktop;audacious.desktop" names a second program, so it becomes
    // audio/x-mp3=audacious.desktop; without its blanks, and an empty audio/mp3= gets the id too.
    // "audio/mp3 = audacious.desktop;;audacious.desktop" names nothing but the id, so it keeps its
    // bytes. Case matters: audio/MP3 is no alias here and stays with vlc.desktop.
    const struct {
        const char* name;
        std::string old_text;
        std::string expected;
    } cases[] = {
        {"an alias line is rewritten in its place",
         "[Default Applications]\naudio/mp3=vlc.desktop;\nimage/png=feh.desktop;\n",
         "[Default Applications]\naudio/mp3=audacious.desktop;\nimage/png=feh.desktop;\n" +
             audio_lines},
        {"blanks, several ids, no closing ;",
         "[Default Applications]\n  audio/x-mp3 = vlc.desktop;audacious.desktop\n"
         "\taudio/mp3=\n",
         "[Default Applications]\naudio/x-mp3=audacious.desktop;\naudio/mp3=audacious.desktop;\n" +
             audio_lines},
        {"a line that already names only the id stays as it is",
         "[Default Applications]\n audio/mp3 = audacious.desktop;;audacious.desktop \n",
         "[Default Applications]\n audio/mp3 = audacious.desktop;;audacious.desktop \n" +
             audio_lines},
        {"the type an alias written names", "[Default Applications]\napplication/smil+xml=x;\n",
         "[Default Applications]\napplication/smil+xml=audacious.desktop;\n" + audio_lines},
        {"other types and their aliases stay",
         "[Default Applications]\napplication/x-zip-compressed=org.gnome.FileRoller.desktop;\n"
         "audio/MP3=vlc.desktop;\naudio/ogg=vlc.desktop;\n",
         "[Default Applications]\napplication/x-zip-compressed=org.gnome.FileRoller.desktop;\n"
         "audio/MP3=vlc.desktop;\naudio/ogg=vlc.desktop;\n" +
             audio_lines},
        {"other sections stay",
         "[Added Associations]\naudio/mp3=vlc.desktop;\n[Default Applications]\n",
         "[Added Associations]\naudio/mp3=vlc.desktop;\n[Default Applications]\n" +
             audio_lines},
        {"alias lines of a later section of the same name",
         "[Default Applications]\n[Other]\n[Default Applications]\naudio/mpeg=vlc.desktop;\n"
         "audio/x-mp3=vlc.desktop;\n",
         "[Default Applications]\n" + audio_lines +
             "[Other]\n[Default Applications]\naudio/x-mp3=audacious.desktop;\n"},
        {"a written type's own line goes last",
         "[Default Applications]\naudio/mp3=vlc.desktop;\naudio/mpeg=vlc.desktop;\n[Other]\n",
         "[Default Applications]\naudio/mp3=audacious.desktop;\n" + audio_lines + "[Other]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewrite_mimeapps(c.old_text, audio, aliases), c.expected);
        // The rewrite is stable.
        EXPECT_EQ(rewrite_mimeapps(c.expected, audio, aliases), c.expected);
    }
    // Without aliases an alias line is a type of its own and stays.
    EXPECT_EQ(rewrite_mimeapps("[Default Applications]\naudio/mp3=vlc.desktop;\n", audio),
              "[Default Applications]\naudio/mp3=vlc.desktop;\n" + audio_lines);
}

// A temporary HOME with XDG_CONFIG_HOME in it.
class WriteMimeDefaults : public ::testing::Test {
  protected:
    // The config folder is named but not created, so a test that needs it there makes it itself.
    // VORLEN_CONFIG_HOME points elsewhere, so that a list written to that folder by mistake would
    // be noticed.
    void SetUp() override {
        env_.set("HOME", dir_.path());
        env_.set("XDG_CONFIG_HOME", dir_.file("config"));
        env_.set("VORLEN_CONFIG_HOME", dir_.file("vorlen-config"));
    }

    // Holds only while XDG_CONFIG_HOME is as SetUp left it; the tests that change the variable
    // spell out their path.
    std::string list_path() const { return dir_.file("config/mimeapps.list"); }

    TempDir dir_;
    EnvGuard env_;
};

// Neither the file nor its folder exists yet; the writer treats that as an empty text and makes
// both.
TEST_F(WriteMimeDefaults, CreatesTheFileAndItsFolderInConfigHome) {
    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_EQ(result.path, list_path());
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(read_file(list_path()), with_firefox("[Default Applications]\n"));
    EXPECT_FALSE(read_file(dir_.file("vorlen-config/mimeapps.list")));
}

TEST_F(WriteMimeDefaults, FallsBackToDotConfigInHome) {
    // The fallback is .config under HOME, which SetUp moved to the temporary folder, so the list
    // of the user who runs the tests is not touched.
    env_.unset("XDG_CONFIG_HOME");
    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_EQ(result.path, dir_.file(".config/mimeapps.list"));
    EXPECT_TRUE(result.written);
    EXPECT_EQ(read_file(result.path), with_firefox("[Default Applications]\n"));
}

TEST_F(WriteMimeDefaults, WritesNothingWhenTheTextIsUnchanged) {
    ASSERT_TRUE(write_mime_defaults(k_firefox).written);
    // An old time stamp shows any write, and the inode any replacement.
    const timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, list_path().c_str(), old_times, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(list_path().c_str(), &before), 0);

    MimeWriteResult again = write_mime_defaults(k_firefox);
    EXPECT_FALSE(again.written);
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.path, list_path());
    struct stat after {};
    ASSERT_EQ(stat(list_path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
}

// What counts is the whole text, not the associations: the three lines already name the right id,
// but their line ends differ from the rewritten text, so the file is written.
TEST_F(WriteMimeDefaults, RewritesCrlfEvenWhenTheAssociationsAreThere) {
    dir_.write("config/mimeapps.list",
               "[Default Applications]\r\nx-scheme-handler/http=firefox.desktop;\r\n"
               "x-scheme-handler/https=firefox.desktop;\r\ntext/html=firefox.desktop;\r\n");
    EXPECT_TRUE(write_mime_defaults(k_firefox).written);
    EXPECT_EQ(read_file(list_path()), with_firefox("[Default Applications]\n"));
}

// A writer that put a new file in place of list_path() would turn the link into a plain file, and
// the target in dotfiles would keep its old text.
TEST_F(WriteMimeDefaults, KeepsASymbolicLinkAndThePermissionBits) {
    const std::string target =
        dir_.write("dotfiles/mimeapps.list", "[Added Associations]\nimage/png=feh.desktop;\n");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir_.file("config").c_str(), 0755), 0);
    // A relative link is resolved from the folder it lies in, here config, so ../ leads back to
    // the temporary folder. config must exist before the link can be made.
    ASSERT_EQ(symlink("../dotfiles/mimeapps.list", list_path().c_str()), 0);

    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.error);
    struct stat link {};
    ASSERT_EQ(lstat(list_path().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    struct stat file {};
    ASSERT_EQ(stat(target.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(
        read_file(target),
        with_firefox("[Added Associations]\nimage/png=feh.desktop;\n[Default Applications]\n"));
}

// The old text ends inside its [Default Applications] section, so the result must be the same
// bytes with the three lines behind them. A step that replaced invalid bytes would damage both the
// comment and the image/png line.
TEST_F(WriteMimeDefaults, EditsAFileThatIsNotUtf8ByteForByte) {
    const std::string old_text =
        "# r\xE9sum\xE9\n[Default Applications]\nimage/png=\xFF.desktop;\n";
    dir_.write("config/mimeapps.list", old_text);
    EXPECT_TRUE(write_mime_defaults(k_firefox).written);
    EXPECT_EQ(read_file(list_path()), with_firefox(old_text));
}

// An unreadable list must not be taken for an empty one, or the user's associations would be
// replaced by the three new lines alone.
TEST_F(WriteMimeDefaults, LeavesAFileThatCannotBeReadAlone) {
    // Tests may run as root, so a folder in the file's place stands for an unreadable file.
    ASSERT_EQ(mkdir(dir_.file("config").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(list_path().c_str(), 0755), 0);
    dir_.write("config/mimeapps.list/inside", "kept");

    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(result.path, list_path());
    struct stat st {};
    ASSERT_EQ(stat(list_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(read_file(dir_.file("config/mimeapps.list/inside")), "kept");
}

// The result still carries the path that was tried, so the caller can name it in a message.
TEST_F(WriteMimeDefaults, ReportsAWriteThatFails) {
    // Nothing can be created under /proc, not even by root.
    env_.set("XDG_CONFIG_HOME", "/proc/self/vorlen-no-such-folder");
    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_EQ(result.path, "/proc/self/vorlen-no-such-folder/mimeapps.list");
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error);
}

// Here config is a plain file, so config/mimeapps.list can be neither opened nor created. The
// writer must report this and not make room for the folder by removing the file.
TEST_F(WriteMimeDefaults, ReportsAConfigHomeThatIsAFile) {
    dir_.write("config", "not a folder");
    MimeWriteResult result = write_mime_defaults(k_firefox);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(read_file(dir_.file("config")), "not a folder");
}

}  // namespace
}  // namespace vorlen
