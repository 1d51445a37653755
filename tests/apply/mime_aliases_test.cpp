/*
 * Checks how MIME type aliases are read and looked up. Text with one "alias type" pair per line is
 * parsed into a table, and canonical_type maps a type through that table or returns it unchanged.
 * The paths of the alias files come from the XDG variables, the user's folder first, and
 * read_mime_aliases merges the files in that order. The fixture points these variables into a
 * temporary folder, while the last test reads the database installed on the machine.
 */
#include "apply/mime_aliases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::EnvGuard;
using testing::TempDir;

// An ordered copy, so that comparisons do not depend on the order in which the table iterates.
std::map<std::string, std::string> sorted(const MimeAliases& aliases) {
    return {aliases.canonical.begin(), aliases.canonical.end()};
}

TEST(ParseMimeAliases, ReadsOneAliasAndItsTypePerLine) {
    // A line counts only as two words with exactly one blank between them. A tab, a leading or
    // doubled blank, a third word or a missing type drops that line alone: in the last case
    // video/flv is still read after six rejected lines.
    const struct {
        const char* name;
        std::string text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"empty", "", {}},
        {"lines of the shared MIME database",
         "application/acrobat application/pdf\napplication/nappdf application/pdf\n"
         "audio/mp3 audio/mpeg\napplication/x-zip-compressed application/zip\n",
         {{"application/acrobat", "application/pdf"},
          {"application/nappdf", "application/pdf"},
          {"audio/mp3", "audio/mpeg"},
          {"application/x-zip-compressed", "application/zip"}}},
        {"last line without a newline, CRLF",
         "audio/mp3 audio/mpeg\r\naudio/x-mp3 audio/mpeg",
         {{"audio/mp3", "audio/mpeg"}, {"audio/x-mp3", "audio/mpeg"}}},
        {"comments and empty lines",
         "# aliases\n\naudio/mp3 audio/mpeg\n#audio/x-mp3 audio/x\n",
         {{"audio/mp3", "audio/mpeg"}}},
        {"the first line of an alias counts",
         "audio/mp3 audio/mpeg\naudio/mp3 audio/ogg\n",
         {{"audio/mp3", "audio/mpeg"}}},
        {"lines that name no alias and type",
         "audio/mp3\naudio/mp3\taudio/mpeg\n audio/x-mp3 audio/mpeg\naudio/m4a  audio/mp4\n"
         "audio/wav audio/x-wav extra\naudio/x-wav \nvideo/flv video/x-flv\n",
         {{"video/flv", "video/x-flv"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sorted(parse_mime_aliases(c.text)), c.expected);
    }
}

TEST(CanonicalType, IsTheTypeAnAliasNamesElseTheTypeItself) {
    const MimeAliases aliases = parse_mime_aliases("audio/mp3 audio/mpeg\n");
    EXPECT_EQ(canonical_type(aliases, "audio/mp3"), "audio/mpeg");
    EXPECT_EQ(canonical_type(aliases, "audio/mpeg"), "audio/mpeg");
    // Lookup is byte for byte, so a different case is not recognised as the alias.
    EXPECT_EQ(canonical_type(aliases, "audio/MP3"), "audio/MP3");
    EXPECT_EQ(canonical_type({}, "audio/mp3"), "audio/mp3");
}

class ReadMimeAliases : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set("HOME", dir_.file("home"));
        env_.set("XDG_DATA_HOME", dir_.file("data"));
        // The double colon makes an empty list item and "two/" ends in a slash. The paths expected
        // below skip the empty item and have no doubled slash.
        env_.set("XDG_DATA_DIRS", dir_.file("one") + "::" + dir_.file("two/"));
    }

    // Members are destroyed in reverse order, so env_ goes before the folder its variables point
    // into.
    TempDir dir_;
    EnvGuard env_;
};

TEST_F(ReadMimeAliases, ReadsTheUsersDataFolderThenEachSystemFolder) {
    EXPECT_EQ(mime_aliases_paths(), (std::vector<std::string>{dir_.file("data/mime/aliases"),
                                                              dir_.file("one/mime/aliases"),
                                                              dir_.file("two/mime/aliases")}));
    env_.set("XDG_DATA_HOME", dir_.file("data/"));
    // Without the variable the XDG defaults apply, /usr/local/share before /usr/share.
    env_.unset("XDG_DATA_DIRS");
    EXPECT_EQ(mime_aliases_paths(), (std::vector<std::string>{dir_.file("data/mime/aliases"),
                                                              "/usr/local/share/mime/aliases",
                                                              "/usr/share/mime/aliases"}));
    env_.unset("XDG_DATA_HOME");
    EXPECT_EQ(mime_aliases_paths().front(), dir_.file("home/.local/share/mime/aliases"));
}

TEST_F(ReadMimeAliases, TheFirstFolderThatNamesAnAliasDecides) {
    // None of the three files exists yet, which gives an empty table and no error.
    EXPECT_TRUE(read_mime_aliases().canonical.empty());

    dir_.write("two/mime/aliases", "audio/mp3 audio/mpeg\naudio/x-mp3 audio/mpeg\n");
    dir_.write("one/mime/aliases", "audio/mp3 audio/ogg\n");
    dir_.write("data/mime/aliases", "audio/x-vorlen audio/mpeg\n");
    // Precedence is decided per alias, not per file: audio/mp3 is audio/ogg because "one" comes
    // before "two", yet audio/x-mp3, which only "two" names, is still taken from there.
    EXPECT_EQ(sorted(read_mime_aliases()), (std::map<std::string, std::string>{
                                               {"audio/mp3", "audio/ogg"},
                                               {"audio/x-mp3", "audio/mpeg"},
                                               {"audio/x-vorlen", "audio/mpeg"},
                                           }));

    // A folder in a file's place is read as no file.
    std::filesystem::remove(dir_.file("one/mime/aliases"));
    // The file has to be removed first, since a folder cannot be created over it. With "one" out
    // of play, audio/mp3 falls through to "two" and becomes audio/mpeg.
    std::filesystem::create_directory(dir_.file("one/mime/aliases"));
    EXPECT_EQ(canonical_type(read_mime_aliases(), "audio/mp3"), "audio/mpeg");
}

TEST(ReadMimeAliasesOfTheSystem, KnowsTheAliasesOfTheSharedMimeDatabase) {
    EnvGuard env;
    // Unsetting this selects the default system folders, so the test needs the shared MIME
    // database installed there. The user's own data folder is still read first.
    env.unset("XDG_DATA_DIRS");
    const MimeAliases aliases = read_mime_aliases();
    EXPECT_EQ(canonical_type(aliases, "audio/mp3"), "audio/mpeg");
    EXPECT_EQ(canonical_type(aliases, "application/x-zip-compressed"), "application/zip");
    EXPECT_EQ(canonical_type(aliases, "application/nappdf"), "application/pdf");
}

}  // namespace
}  // namespace vorlen
