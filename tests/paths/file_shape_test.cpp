#include "paths/file_shape.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::read_file;
using testing::TempDir;

struct stat stat_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// What an outside program does when it writes the file its own way: a new file of its own
// renamed over the path, with the mode of its umask.
void rewrite_as_outsider(const TempDir& tmp, const std::string& path, const std::string& text) {
    const std::string theirs = tmp.write("config/.outsider-tmp", text);
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(::rename(theirs.c_str(), path.c_str()), 0);
}

TEST(FileShape, ALinkReplacedByAFileIsALinkAgainWithTheNewTextBehindIt) {
    TempDir tmp;
    const std::string target = tmp.write("dotfiles/mimeapps.list", "old\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    std::filesystem::create_directories(tmp.file("config"));
    const std::string path = tmp.file("config/mimeapps.list");
    std::filesystem::create_symlink("../dotfiles/mimeapps.list", path);

    const FileShape before = file_shape(path);
    EXPECT_TRUE(before.is_link);
    rewrite_as_outsider(tmp, path, "new\n");
    ASSERT_FALSE(std::filesystem::is_symlink(path));

    EXPECT_FALSE(restore_file_shape(path, before));
    ASSERT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), "../dotfiles/mimeapps.list");
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_EQ(stat_of(target).st_mode & 07777, 0600u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.file("config")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(FileShape, AFileKeepsItsModeAndAnUnchangedShapeIsLeftAlone) {
    TempDir tmp;
    const std::string path = tmp.write("config/mimeapps.list", "old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const FileShape before = file_shape(path);

    // Unchanged: the same file stays, untouched.
    const ino_t inode = stat_of(path).st_ino;
    EXPECT_FALSE(restore_file_shape(path, before));
    EXPECT_EQ(stat_of(path).st_ino, inode);

    rewrite_as_outsider(tmp, path, "new\n");
    EXPECT_FALSE(restore_file_shape(path, before));
    EXPECT_EQ(stat_of(path).st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(path), "new\n");

    // A file that was not there is not invented.
    std::filesystem::remove(path);
    EXPECT_FALSE(restore_file_shape(path, file_shape(tmp.file("config/missing"))));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Root ran the outside program over a user's file: the file it left belongs to root until it is
// given back.
TEST(FileShape, RootGivesTheFileBackToItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    constexpr uid_t kUser = 54321;
    constexpr gid_t kGroup = 54321;
    TempDir tmp;
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);  // the user may reach their folder
    const std::string path = tmp.write("config/mimeapps.list", "old\n");
    ASSERT_EQ(::chown(tmp.file("config").c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chown(path.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const FileShape before = file_shape(path);

    rewrite_as_outsider(tmp, path, "new\n");
    ASSERT_EQ(stat_of(path).st_uid, 0u);
    EXPECT_FALSE(restore_file_shape(path, before));
    const struct stat after = stat_of(path);
    EXPECT_EQ(after.st_uid, kUser);
    EXPECT_EQ(after.st_gid, kGroup);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(path), "new\n");
}

}  // namespace
}  // namespace vorlen
