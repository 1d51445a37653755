#include "detect/path_search.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "detect/installed.h"
#include "detect/path_fixture.h"

namespace vorlen {
namespace {

class PathSearchTest : public testing::PathFixture {
  protected:
    void link(const std::string& target, const std::string& relpath) {
        ASSERT_EQ(::symlink(target.c_str(), tmp_.file(relpath).c_str()), 0);
    }

    // Every name answered by one search, in order, and each by the single lookup of is_on_path:
    // the two agree, and both give the expected answer.
    struct Lookup {
        std::string name;
        bool found;
    };
    void expect_answers(const std::vector<Lookup>& lookups) {
        PathSearch search;
        for (const Lookup& lookup : lookups) {
            SCOPED_TRACE("name [" + lookup.name + "]");
            EXPECT_EQ(search.finds(lookup.name), lookup.found);
            EXPECT_EQ(is_on_path(lookup.name), lookup.found);
        }
    }
};

TEST_F(PathSearchTest, FindsWhatTheSingleLookupFinds) {
    file("bin/tool", 0755);
    file("bin/plain", 0644);
    file("bin/owner", 0744);
    file("bin/group", 0614);
    file("bin/other", 0601);
    file("bin/noread", 0111);
    file("more/second", 0700);
    file("more/plain", 0755);  // found here, after the data file of the same name in bin/
    ASSERT_EQ(::mkdir(tmp_.file("bin/folder").c_str(), 0755), 0);
    const std::string exe = file("real/exe", 0755);
    link(exe, "bin/to-exe");
    link(file("real/data", 0644), "bin/to-data");
    link(tmp_.file("real"), "bin/to-folder");
    link(tmp_.file("nowhere"), "bin/dangling");
    env_.set("PATH", tmp_.file("missing") + "::" + tmp_.file("bin") + ":" + tmp_.file("more/"));
    expect_answers({
        {"tool", true},
        {"second", true},
        {"plain", true},
        {"owner", true},
        {"group", true},
        {"other", true},
        {"noread", true},
        {"folder", false},
        {"to-exe", true},
        {"to-data", false},
        {"to-folder", false},
        {"dangling", false},
        {"absent", false},
        {"", false},
        {".", false},
        {"..", false},
        {std::string("tool\0x", 6), false},
        {exe, true},
        {exe + std::string("\0x", 2), false},
        {tmp_.file("real/data"), false},
        {tmp_.file("real"), false},
        {"bin/tool", false},  // a name with a slash is a path, relative to the current folder
    });
}

TEST_F(PathSearchTest, FolderReachedTwiceThroughALinkAnswersOnce) {
    file("usr/bin/tool", 0755);
    file("usr/bin/data", 0644);
    file("late/after", 0755);
    link(tmp_.file("usr/bin"), "bin");
    // The link first, then its target, then the link again, then a folder after them.
    env_.set("PATH", tmp_.file("bin") + ":" + tmp_.file("usr/bin") + ":" + tmp_.file("bin/") + ":" +
                         tmp_.file("late"));
    expect_answers({{"tool", true}, {"data", false}, {"after", true}, {"absent", false}});
}

TEST_F(PathSearchTest, EmptyAndMissingPiecesAreSkipped) {
    file("bin/tool", 0755);
    ASSERT_EQ(::chdir(tmp_.file("bin").c_str()), 0);
    for (const std::string& path : std::vector<std::string>{
             "", ":", "::", ":" + tmp_.file("none") + ":", tmp_.file("bin/tool") + ":"}) {
        SCOPED_TRACE("PATH=[" + path + "]");
        env_.set("PATH", path);
        expect_answers({{"tool", false}});
    }
    env_.set("PATH", "::" + tmp_.file("none") + ":" + tmp_.file("bin") + ":");
    expect_answers({{"tool", true}});
}

TEST_F(PathSearchTest, RelativePieceIsTakenFromTheCurrentFolder) {
    file("bin/tool", 0755);
    ASSERT_EQ(::chdir(tmp_.path().c_str()), 0);
    env_.set("PATH", "bin");
    expect_answers({{"tool", true}, {"absent", false}});
    env_.set("PATH", "./bin/../bin");
    expect_answers({{"tool", true}});
    ASSERT_EQ(::chdir("/"), 0);
    env_.set("PATH", "bin-that-is-not-here");
    expect_answers({{"tool", false}});
}

TEST_F(PathSearchTest, UnsetOrNonUtf8PathFindsOnlyPaths) {
    const std::string tool = file("bin/tool", 0755);
    env_.unset("PATH");
    expect_answers({{"tool", false}, {tool, true}});
    env_.set("PATH", "/nonexistent\xff:" + tmp_.file("bin"));
    expect_answers({{"tool", false}, {tool, true}});
}

// PATH is read when the search is made: a later change does not move it, which is why each
// command or scan makes its own.
TEST_F(PathSearchTest, ReadsPathWhenMade) {
    file("one/tool", 0755);
    env_.set("PATH", tmp_.file("one"));
    PathSearch search;
    env_.set("PATH", tmp_.file("two"));
    EXPECT_TRUE(search.finds("tool"));
    EXPECT_FALSE(PathSearch().finds("tool"));
    PathSearch moved = std::move(search);
    EXPECT_TRUE(moved.finds("tool"));
}

// A search answers each name once, as it found it first; the next command or scan makes its own
// search and finds a file that appeared since. Other names are still looked up in the folders.
TEST_F(PathSearchTest, AnswersEachNameAsFirstFoundAndANewSearchLooksAgain) {
    file("bin/.keep", 0644);
    file("bin/early", 0755);
    env_.set("PATH", tmp_.file("bin"));
    PathSearch search;
    EXPECT_FALSE(search.finds("late"));
    EXPECT_TRUE(search.finds("early"));
    file("bin/late", 0755);
    file("bin/later", 0755);
    ASSERT_EQ(::unlink(tmp_.file("bin/early").c_str()), 0);
    EXPECT_FALSE(search.finds("late"));
    EXPECT_TRUE(search.finds("early"));
    EXPECT_TRUE(search.finds("later"));
    PathSearch next;
    EXPECT_TRUE(next.finds("late"));
    EXPECT_FALSE(next.finds("early"));
}

// A folder that many names are missing from is listed, and then answers from its listing: the
// answers stay those of a stat of each PATH folder's path in turn, for names before and after
// the listing, in a folder of a few files, in one of hundreds, in one whose listing takes
// several reads, for names that differ from a file's only in the case of letters, and in a
// folder holding a name outside ASCII.
TEST_F(PathSearchTest, FoldersListedAfterManyMissesAnswerAsLookupsWould) {
    file("few/tool", 0755);
    file("few/Mixed", 0755);
    file("few/data", 0644);
    ASSERT_EQ(::mkdir(tmp_.file("few/folder").c_str(), 0755), 0);
    link(file("real/exe", 0755), "few/to-exe");
    link(tmp_.file("nowhere"), "few/dangling");
    for (int k = 0; k < 400; ++k) file("many/prog-" + std::to_string(k), k % 3 == 0 ? 0644 : 0755);
    // About 100 KB of listing, read a part at a time.
    const std::string long_name(120, 'x');
    for (int k = 0; k < 700; ++k) file("long/" + long_name + std::to_string(k), 0755);
    file("accented/caf\xC3\xA9", 0755);
    file("accented/plain", 0755);
    env_.set("PATH", tmp_.file("few") + ":" + tmp_.file("many") + ":" + tmp_.file("long") + ":" +
                         tmp_.file("accented"));

    const std::vector<std::string> folders = {tmp_.file("few"), tmp_.file("many"),
                                              tmp_.file("long"), tmp_.file("accented")};
    auto stat_finds = [&](const std::string& name) {
        for (const std::string& folder : folders) {
            struct stat info {};
            if (::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                (info.st_mode & 0111) != 0) {
                return true;
            }
        }
        return false;
    };
    // A few names first; then enough missing ones to list every folder; then names asked for
    // the first time, which the listings answer (each name is looked up once in a search).
    std::vector<std::string> names = {"tool", "data", "prog-1"};
    for (int k = 0; k < 2000; ++k) names.push_back("absent-" + std::to_string(k));
    for (const char* name : {"Mixed", "mixed", "TOOL", "folder", "to-exe", "dangling", "plain",
                             "caf\xC3\xA9", "CAF\xC3\xA9", "prog-3", "PROG-2", "prog-2/",
                             ".", ".."}) {
        names.emplace_back(name);
    }
    for (int k = 0; k < 400; k += 7) names.push_back("prog-" + std::to_string(k));
    for (int k = 0; k < 720; k += 9) names.push_back(long_name + std::to_string(k));
    names.push_back(long_name);

    // Listed after misses, or at once for a search told how many names will come.
    for (const std::size_t names_expected : {std::size_t{0}, names.size()}) {
        SCOPED_TRACE("names expected: " + std::to_string(names_expected));
        PathSearch search(names_expected);
        std::size_t found = 0;
        for (const std::string& name : names) {
            SCOPED_TRACE("name [" + name + "]");
            const bool expected = stat_finds(name);
            EXPECT_EQ(search.finds(name), expected);
            found += expected ? 1 : 0;
        }
        EXPECT_GT(found, 30U);  // both answers are asked for
    }
}

// A search told that many names will come lists a small folder when it first reaches it, so a
// file added after that goes unseen by it, as one added after a listing always does; a search
// for a few names looks the next name up and sees it.
TEST_F(PathSearchTest, ManyNamesExpectedListSmallFoldersAtOnce) {
    file("bin/first", 0755);
    env_.set("PATH", tmp_.file("bin"));
    PathSearch few;
    PathSearch many(100);
    EXPECT_TRUE(few.finds("first"));
    EXPECT_TRUE(many.finds("first"));
    file("bin/second", 0755);
    EXPECT_TRUE(few.finds("second"));
    EXPECT_FALSE(many.finds("second"));
    EXPECT_TRUE(PathSearch(100).finds("second"));
}

}  // namespace
}  // namespace vorlen
