/*
 * Runs update_file_locked on real files in temporary folders and checks the result it returns, the
 * text left on disk and the names left in the folder. An update takes a lock file beside the
 * target, reads the old text, hands it to a transform and writes what the transform returns. Each
 * test stops or strains one of these steps, and the `failed` field must then name that step. Many
 * transforms set a flag when called, which shows whether the update got past locking and reading.
 * Some tests fork or switch user, because locks and permissions need separate processes or ids to
 * be seen working.
 */
#include "paths/locked_update.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "paths/file_io.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::names_in;
using testing::read_file;
using testing::run_unprivileged;
using testing::TempDir;

// Appends one line to the file's text.
TextTransform append_line(std::string line) {
    // A missing file arrives as nullopt and counts as empty text, so the first line creates the
    // file. No newline is put before the added line: "old" with "new" appended becomes "oldnew\n".
    return [line = std::move(line)](const std::optional<std::string>& old) {
        return std::optional<std::string>(old.value_or("") + line + "\n");
    };
}

// Eight processes add 25 lines each to one file. Every update reads the whole text and writes it
// back longer, so two that overlapped would drop a line; all 200 survive only if the lock covers
// both the read and the write.
TEST(UpdateFileLocked, ConcurrentWritersLoseNoLine) {
    TempDir dir;
    const std::string path = dir.write("list", "");
    constexpr int kWriters = 8;
    constexpr int kRounds = 25;
    // Empties the stdio buffers first, so that the children do not inherit copies of output still
    // waiting to be written.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int k = 0; k < kRounds; ++k) {
                const FileUpdate update = update_file_locked(
                    path, kMaxListFileSize,
                    append_line("w" + std::to_string(w) + "-" + std::to_string(k)));
                // A wait for the lock that runs out counts as a failure too. The child reports
                // through its exit status, since test failures recorded in its own memory would
                // not reach the parent.
                if (!update.written || update.failed != FileStep::none) ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a child
        // killed by a signal fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string text = read_file(path).value_or("");
    // A multiset keeps repeated lines, so a line written twice shows up both in the total and in
    // its own count.
    std::multiset<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.insert(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(lines.size(), std::size_t{kWriters * kRounds});
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kRounds; ++k) {
            const std::string line = "w" + std::to_string(w) + "-" + std::to_string(k);
            EXPECT_EQ(lines.count(line), 1u) << line;
        }
    }
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{".list.lock", "list"}))
        << "nothing but the file and its lock file";
}

TEST(UpdateFileLocked, LockHeldLongerThanTheWaitWritesNothing) {
    TempDir dir;
    const std::string path = dir.write("defaults.json", "old");
    // The lock file's name is the file's own name with a dot before it and ".lock" after it, in
    // the same folder.
    const std::string lock_path = lock_path_for(path);
    EXPECT_EQ(lock_path, dir.file(".defaults.json.lock"));
    const int held = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file description, not to the process. The update opens the
    // lock file anew and so is kept out by this one, although both are in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    bool called = false;
    const FileUpdate blocked = update_file_locked(
        path, kMaxListFileSize,
        [&called](const std::optional<std::string>&) {
            called = true;
            return std::optional<std::string>("new");
        },
        std::chrono::milliseconds(150));
    EXPECT_EQ(blocked.failed, FileStep::lock);
    EXPECT_FALSE(blocked.written);
    EXPECT_FALSE(called) << "nothing is read before the lock is held";
    EXPECT_EQ(read_file(path), "old");

    ::close(held);
    // Closing the only descriptor released the lock, so the same short wait is now enough.
    const FileUpdate free = update_file_locked(path, kMaxListFileSize, append_line("new"),
                                               std::chrono::milliseconds(150));
    EXPECT_EQ(free.failed, FileStep::none);
    EXPECT_TRUE(free.written);
    EXPECT_EQ(read_file(path), "oldnew\n");
}

// Three files that can be locked but not read as text. Each must fail at the read step with its
// own error, before the transform is called, so that unread content is never replaced.
TEST(UpdateFileLocked, FileThatCannotBeReadIsLeftAlone) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.file("folder");
    ASSERT_FALSE(create_folders(folder));
    const std::string large = dir.write("large", std::string(100, 'x'));
    struct Case {
        std::string path;
        std::size_t limit;
        int expected;
    };
    // The large file has 100 bytes and a limit of 99, one byte too many, which must give EFBIG and
    // not a shortened text.
    for (const Case& c : {Case{fifo, kMaxListFileSize, EINVAL}, Case{folder, kMaxListFileSize, EISDIR},
                          Case{large, 99, EFBIG}}) {
        SCOPED_TRACE(c.path);
        bool called = false;
        const FileUpdate update =
            update_file_locked(c.path, c.limit, [&called](const std::optional<std::string>&) {
                called = true;
                return std::optional<std::string>("replaced");
            });
        EXPECT_EQ(update.failed, FileStep::read);
        EXPECT_EQ(update.error, std::error_code(c.expected, std::system_category()));
        EXPECT_FALSE(called);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe stays";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(read_file(large), std::string(100, 'x'));

    // A file without read permission, for a user the permission binds.
    const std::string secret = dir.write("open/secret", "choices");
    // The folders are opened to other users so that the lock file can be reached and made there.
    // Only the mode 0 of the file itself is then left to stop the update.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
    // Root is not bound by permission bits, hence the other user. The callback answers 0 for a
    // failure at any other step, so EACCES proves both the step and the error.
    EXPECT_EQ(run_unprivileged([&] {
                  const FileUpdate update =
                      update_file_locked(secret, kMaxListFileSize, append_line("x"));
                  return update.failed == FileStep::read ? update.error.value() : 0;
              }),
              EACCES);
    ::chmod(secret.c_str(), 0644);
    EXPECT_EQ(read_file(secret), "choices");
}

TEST(UpdateFileLocked, MissingFileIsNulloptAndNoNewTextWritesNothing) {
    TempDir dir;
    const std::string path = dir.file("mimeapps.list");
    // Two layers: the outer optional tells whether the transform was called, the inner one what it
    // was given. Storing a nullopt argument still fills the outer layer.
    std::optional<std::optional<std::string>> seen;
    // Returning no text is how a transform declines to write. That is a success with `written`
    // false, and the missing file is not created.
    const FileUpdate unchanged =
        update_file_locked(path, kMaxListFileSize, [&seen](const std::optional<std::string>& old) {
            seen = old;
            return std::optional<std::string>();
        });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, std::nullopt);
    EXPECT_EQ(unchanged.failed, FileStep::none);
    EXPECT_FALSE(unchanged.written);
    EXPECT_FALSE(std::filesystem::exists(path));

    // A missing folder cannot hold the lock file: the write step fails.
    const FileUpdate no_folder =
        update_file_locked(dir.file("none/list"), kMaxListFileSize, append_line("x"));
    EXPECT_EQ(no_folder.failed, FileStep::write);
    EXPECT_EQ(no_folder.error, std::error_code(ENOENT, std::system_category()));
}

// The lock stands beside the link's target, so writers that come by the link and writers that come
// by the real path meet at the same lock.
TEST(UpdateFileLocked, LockFileStandsBesideTheFileALinkNames) {
    TempDir dir;
    dir.write("store/list", "a\n");
    ASSERT_FALSE(create_folders(dir.file("config")));
    ASSERT_EQ(::symlink("../store/list", dir.file("config/list").c_str()), 0);
    // The paths are compared in canonical form because the lock path may be spelled through
    // "config/..". The weak form is needed as the lock file does not exist yet.
    EXPECT_EQ(std::filesystem::weakly_canonical(lock_path_for(dir.file("config/list"))),
              std::filesystem::weakly_canonical(dir.file("store/.list.lock")));
    const FileUpdate update =
        update_file_locked(dir.file("config/list"), kMaxListFileSize, append_line("b"));
    EXPECT_TRUE(update.written);
    EXPECT_EQ(read_file(dir.file("store/list")), "a\nb\n");
    // The link's own folder gains neither a lock file nor a temporary.
    EXPECT_EQ(names_in(dir.file("config")), std::vector<std::string>{"list"});
    EXPECT_EQ(names_in(dir.file("store")), (std::vector<std::string>{".list.lock", "list"}));
}

// Gives the permission bits of the path itself, without following a link. A failed lstat gives 0,
// which cannot match the 0600 the tests expect.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Nobody else can open the lock file, and so nobody else can hold it to make writers fail.
TEST(UpdateFileLocked, LockFileIsPrivate) {
    TempDir dir;
    // With a mask of 022 a file created as 0666 would end up 0644, so 0600 has to come from the
    // update itself and not from a strict mask in the tester's shell. The mask belongs to the
    // whole process and is put back straight after.
    const mode_t old_mask = ::umask(022);
    const FileUpdate fresh =
        update_file_locked(dir.file("list"), kMaxListFileSize, append_line("a"));
    ::umask(old_mask);
    EXPECT_TRUE(fresh.written);
    EXPECT_EQ(mode_of(dir.file(".list.lock")), 0600u);

    // One that an earlier version left open to everyone is closed to them.
    ASSERT_EQ(::chmod(dir.file(".list.lock").c_str(), 0644), 0);
    EXPECT_TRUE(update_file_locked(dir.file("list"), kMaxListFileSize, append_line("b")).written);
    EXPECT_EQ(mode_of(dir.file(".list.lock")), 0600u);
    EXPECT_EQ(read_file(dir.file("list")), "a\nb\n");
}

// Such a lock file fails as FileStep::lock_file, apart from FileStep::lock, which stands for a
// lock that stayed held. The link rows expect ELOOP whether or not the target exists.
TEST(UpdateFileLocked, LockFileThatIsALinkOrNoRegularFileIsNamedAndNothingIsWritten) {
    TempDir dir;
    const std::string path = dir.write("mimeapps.list", "old\n");
    const std::string lock = dir.file(".mimeapps.list.lock");
    const std::string elsewhere = dir.write("elsewhere", "someone's file\n");
    struct Case {
        const char* what;
        std::function<void()> make;
        int error;
    };
    const Case cases[] = {
        {"a link to a file", [&] { ::symlink(elsewhere.c_str(), lock.c_str()); }, ELOOP},
        {"a dangling link", [&] { ::symlink(dir.file("made").c_str(), lock.c_str()); }, ELOOP},
        {"a named pipe", [&] { ::mkfifo(lock.c_str(), 0600); }, EINVAL},
        {"a folder", [&] { ::mkdir(lock.c_str(), 0700); }, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the entry left by the previous row. It deletes a link and not its target, takes
        // an empty folder too, and does nothing on the first row, where no lock file exists.
        std::filesystem::remove(lock);
        c.make();
        bool called = false;
        const FileUpdate update = update_file_locked(path, kMaxListFileSize,
                                                     [&called](const std::optional<std::string>&) {
                                                         called = true;
                                                         return std::optional<std::string>("new\n");
                                                     });
        EXPECT_EQ(update.failed, FileStep::lock_file);
        EXPECT_EQ(update.error, std::error_code(c.error, std::system_category()));
        EXPECT_FALSE(update.written);
        EXPECT_FALSE(called);
        EXPECT_EQ(read_file(path), "old\n");
        EXPECT_EQ(read_file(elsewhere), "someone's file\n");
        // Opening the dangling link with creation allowed would make its target, so "made" must
        // still be missing.
        EXPECT_FALSE(std::filesystem::exists(dir.file("made")));
    }
}

// The first group counts as a file system that cannot lock. The second must not: EWOULDBLOCK, for
// one, means that somebody else holds the lock, which is no lack of support.
TEST(UpdateFileLocked, LockErrorsOfFileSystemsWithoutLocks) {
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
        SCOPED_TRACE(error);
        EXPECT_TRUE(is_lock_unsupported(error));
    }
    for (const int error : {EWOULDBLOCK, EINTR, EBADF, EACCES, EIO}) {
        SCOPED_TRACE(error);
        EXPECT_FALSE(is_lock_unsupported(error));
    }
}

// Root writing over a user's files, as that user: a link towards root's file is refused, and a
// first run leaves files of the user's that the user's own later runs can replace.
TEST(UpdateFileLocked, AsRootInAUsersFolderWritesAsTheUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string home = dir.file("home");
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);

    const std::string roots = dir.write("etc/roots.list", "root's\n");
    ASSERT_EQ(::symlink(roots.c_str(), (home + "/linked.list").c_str()), 0);
    // The process could write root's file, yet EACCES is expected: the update acts with the ids of
    // the home folder's owner, who may not write in "etc".
    const FileUpdate refused =
        update_file_locked(home + "/linked.list", kMaxListFileSize, append_line("user's"));
    EXPECT_EQ(refused.failed, FileStep::write);
    EXPECT_EQ(refused.error, std::error_code(EACCES, std::system_category()));
    EXPECT_EQ(read_file(roots), "root's\n");
    // The refused update leaves no lock file or temporary beside root's file either.
    EXPECT_EQ(names_in(dir.file("etc")), std::vector<std::string>{"roots.list"});

    const std::string path = home + "/mimeapps.list";
    EXPECT_TRUE(update_file_locked(path, kMaxListFileSize, append_line("by root")).written);
    // The lock file matters as much as the list: being 0600, one owned by root would shut the user
    // out of every later update.
    for (const std::string& made : {path, home + "/.mimeapps.list.lock"}) {
        SCOPED_TRACE(made);
        struct stat info {};
        ASSERT_EQ(::lstat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(
        testing::run_unprivileged([&] {
            return update_file_locked(path, kMaxListFileSize, append_line("by the user")).written
                       ? 0
                       : 1;
        }),
        0);
    EXPECT_EQ(read_file(path), "by root\nby the user\n");
}

TEST(UpdateFileLocked, TemporariesOfWritersThatAreGoneAreRemoved) {
    TempDir dir;
    const std::string path = dir.write("list", "x\n");
    // A process id that is certainly free: a child that has ended and been waited for.
    std::fflush(nullptr);
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child still occupies its process id and would look alive.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = ".list.tmp-" + std::to_string(gone);
    const std::string live = ".list.tmp-1";  // init always runs
    dir.write(stale, "half of a file");
    dir.write(live, "someone else's");
    dir.write(".list.tmp-abc", "not ours");
    dir.write(".other.tmp-" + std::to_string(gone), "another file's");

    EXPECT_TRUE(update_file_locked(path, kMaxListFileSize, append_line("y")).written);
    // Only the temporary that carries both this file's name and the id of an ended process is
    // gone. The one with a live id, the one whose suffix is no number and the one of another file
    // all stay.
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{".list.lock", ".list.tmp-1", ".list.tmp-abc",
                                        ".other.tmp-" + std::to_string(gone), "list"}));
    EXPECT_EQ(read_file(path), "x\ny\n");
}

}  // namespace
}  // namespace vorlen
