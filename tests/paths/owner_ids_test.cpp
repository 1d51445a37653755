#include "paths/owner_ids.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::run_unprivileged;
using testing::TempDir;

// Ids that no user of the machine has: a user the user database does not know.
constexpr uid_t kStranger = 4242;
constexpr gid_t kStrangerGroup = 4343;
// The user and group "nobody" of the user database.
constexpr uid_t kNobody = 65534;

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const Owner&) const = default;
};

Owner owner_of(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {~0u, ~0u};
    return {info.st_uid, info.st_gid};
}

// Creates an empty file and says who owns it.
Owner create_and_look(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return {~0u, ~0u};
    ::close(fd);
    return owner_of(path);
}

// A folder of the temporary tree given to a user, open to everyone (so that a writer that
// cannot take the user's ids still gets in).
std::string folder_of_user(const TempDir& dir, const std::string& name, uid_t uid, gid_t gid) {
    const std::string folder = dir.file(name);
    if (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0 ||
        ::chown(folder.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "cannot prepare " << folder;
    }
    return folder;
}

class OwnerIdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "taking another user's ids needs root";
        // The temporary folder is root's: walks that stay inside it end with root.
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    }

    TempDir dir_;
};

TEST_F(OwnerIdsTest, TheFirstFolderOrLinkOfAnotherUserOnTheWayDecides) {
    const std::string user = folder_of_user(dir_, "user", kStranger, kStrangerGroup);
    ASSERT_EQ(::mkdir(dir_.file("root-folder").c_str(), 0755), 0);
    // Root's folder inside the user's: the user can still swap it for a link.
    ASSERT_EQ(::mkdir((user + "/roots").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir_.file("root-folder").c_str(), (user + "/to-root").c_str()), 0);
    ASSERT_EQ(::symlink("user", dir_.file("root-link-to-user").c_str()), 0);
    ASSERT_EQ(::symlink("root-folder", dir_.file("links-link").c_str()), 0);
    ASSERT_EQ(::lchown(dir_.file("links-link").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::symlink("loop", dir_.file("loop").c_str()), 0);

    struct Case {
        std::string folder;
        uid_t expected;
    };
    const Case cases[] = {
        {dir_.path(), 0},
        {dir_.file("root-folder"), 0},
        {dir_.file("root-folder/missing/deeper"), 0},
        {user, kStranger},
        {user + "/roots", kStranger},
        {user + "/missing/deeper", kStranger},
        // A link the user planted towards root's folder: the user chose where it leads.
        {user + "/to-root", kStranger},
        {user + "/to-root/../root-folder", kStranger},
        // Root's link towards the user's folder: the user's folder decides.
        {dir_.file("root-link-to-user"), kStranger},
        {dir_.file("root-link-to-user/roots"), kStranger},
        // A link of another user in root's folder.
        {dir_.file("links-link"), kNobody},
        {dir_.file("user/../root-folder"), kStranger},
        {dir_.file("loop/below"), 0},
        {"/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(folder_controller(c.folder), c.expected);
    }

    // A relative path starts from the working folder.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(user.c_str()) != 0) ::_exit(2);
        ::_exit(folder_controller("roots") == kStranger && folder_controller(".") == kStranger ? 0
                                                                                               : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(OwnerIdsTest, WriterIdsComeFromTheUserDatabaseOrTheFolder) {
    const WriterIds nobody = writer_ids(kNobody, 12345);
    EXPECT_EQ(nobody.uid, kNobody);
    EXPECT_EQ(nobody.gid, 65534u) << "nobody's primary group, not the folder's";
    EXPECT_EQ(std::count(nobody.groups.begin(), nobody.groups.end(), 0u), 0);
    EXPECT_NE(std::find(nobody.groups.begin(), nobody.groups.end(), 65534u), nobody.groups.end());

    const WriterIds stranger = writer_ids(kStranger, kStrangerGroup);
    EXPECT_EQ(stranger.gid, kStrangerGroup);
    EXPECT_EQ(stranger.groups, std::vector<gid_t>{kStrangerGroup});
    // Root's group is never handed to a user the database does not know.
    const WriterIds rootish = writer_ids(kStranger, 0);
    EXPECT_EQ(rootish.gid, 65534u);
    EXPECT_EQ(rootish.groups, std::vector<gid_t>{65534u});
}

TEST_F(OwnerIdsTest, FilesMadeInsideBelongToTheFolderOwnerAndTheIdsComeBack) {
    const std::string user = folder_of_user(dir_, "user", kStranger, kStrangerGroup);
    const std::string open_root = dir_.file("open-root");
    ASSERT_EQ(::mkdir(open_root.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open_root.c_str(), 0777), 0);
    {
        const AsFolderOwner owner(user);
        EXPECT_FALSE(owner.error());
        EXPECT_EQ(create_and_look(user + "/new"), (Owner{kStranger, kStrangerGroup}));
        EXPECT_EQ(::getgroups(0, nullptr), 1);
        // Root's own folder, 0755, is closed to the user now.
        EXPECT_EQ(create_and_look(dir_.file("root-file")), (Owner{~0u, ~0u}));
        EXPECT_EQ(errno, EACCES);
        {
            // Nested: root's folder does not give root's ids back.
            const AsFolderOwner inner(open_root);
            EXPECT_EQ(create_and_look(open_root + "/inner"), (Owner{kStranger, kStrangerGroup}));
        }
        EXPECT_EQ(create_and_look(user + "/after-inner"), (Owner{kStranger, kStrangerGroup}));
    }
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
    EXPECT_EQ(::setfsgid(static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(create_and_look(user + "/after"), (Owner{0, 0}));
    EXPECT_EQ(create_and_look(dir_.file("root-file")), (Owner{0, 0}));

    // Root's own folder: nothing changes.
    {
        const AsFolderOwner owner(open_root);
        EXPECT_EQ(create_and_look(open_root + "/roots"), (Owner{0, 0}));
    }
}

TEST_F(OwnerIdsTest, WithoutThePrivilegeTheProcessWritesAsItself) {
    const std::string user = folder_of_user(dir_, "user", kStranger, kStrangerGroup);
    // The child is nobody: it cannot take another user's ids, and that is no error.
    EXPECT_EQ(run_unprivileged([&] {
                  const AsFolderOwner owner(user);
                  if (owner.error()) return 1;
                  if (create_and_look(user + "/by-nobody") != Owner{kNobody, kNobody}) return 2;
                  return 0;
              }),
              0);
}

}  // namespace
}  // namespace vorlen
