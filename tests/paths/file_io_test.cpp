/*
 * Exercises reading, creating and replacing files against a real temporary folder, checking
 * returned errors together with what is left on disk: text, mode, owner, links and leftover names.
 * Most tests lay out a TempDir, make one call and compare. Process-wide state such as the umask,
 * the file size limit and a signal action is changed only for the duration of a check and then put
 * back, while changes that cannot be undone run in a forked child that reports through its exit
 * status. Tests that need ownership changes run only as root and are skipped otherwise.
 */
#include "paths/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "paths/local_file_system.h"
#include "test_support.h"

namespace vorlen {
namespace {

using testing::names_in;
using testing::read_file;
using testing::run_unprivileged;
using testing::TempDir;

// Sets the process umask for one test and puts the old one back.
class UmaskGuard {
  public:
    // umask returns the previous mask while setting the new one, so this one call both applies the
    // test's mask and saves what the destructor restores.
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    // A copy would restore the old mask a second time, possibly in the middle of another guard's
    // scope.
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

  private:
    mode_t old_;
};

// Follows links and keeps only the permission, set-id and sticky bits. A path that cannot be
// examined gives 0, so a missing file fails a comparison with a real mode instead of stopping the
// test.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Uses lstat because stat would follow the link and describe its target. A dangling link therefore
// counts as a link, and a missing path does not.
bool is_symlink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// --- read_whole_file -----------------------------------------------------------------------

TEST(ReadWholeFile, ReadsEveryByteThroughLinks) {
    TempDir dir;
    // The NUL near the start would cut the text to 5 bytes if it were ever handled as a C string,
    // and the 0xff at the very end shows that the last byte arrives unchanged.
    std::string content(200000, 'x');
    content[5] = '\0';
    content.back() = '\xff';
    const std::string path = dir.write("big", content);
    ASSERT_EQ(::symlink("big", dir.file("link").c_str()), 0);
    // Starts as an error, so the check below proves that a successful read clears it rather than
    // merely leaving it alone.
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(read_whole_file(path, &error), content);
    EXPECT_FALSE(error);
    EXPECT_EQ(read_whole_file(dir.file("link")), content);
    // An empty file is a successful read of no bytes: the result must hold an empty string, which
    // does not compare equal to nullopt.
    EXPECT_EQ(read_whole_file(dir.write("empty", "")), "");
}

TEST(ReadWholeFile, ReportsMissingFilesAndFolders) {
    TempDir dir;
    std::error_code error;
    EXPECT_EQ(read_whole_file(dir.file("missing"), &error), std::nullopt);
    EXPECT_EQ(error, std::error_code(ENOENT, std::system_category()));
    EXPECT_EQ(read_whole_file(dir.path(), &error), std::nullopt);
    EXPECT_EQ(error, std::error_code(EISDIR, std::system_category()));
}

TEST(ReadWholeFile, PathWithANulByteIsRefusedNotCutShort) {
    TempDir dir;
    dir.write("other", "must not be read");
    std::error_code error;
    // The length 5 counts the NUL and the four characters of ".css"; without it the string would
    // end at the NUL and add nothing. Cut at the NUL, the path would name "other", which exists,
    // so a shortened path would show up as a successful read.
    EXPECT_EQ(read_whole_file(dir.file("other") + std::string("\0.css", 5), &error), std::nullopt);
    EXPECT_EQ(error, std::make_error_code(std::errc::invalid_argument));
}

TEST(ReadWholeFile, RefusesNamedPipesAndDevicesWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    // A plain blocking open of a pipe for reading waits until a writer appears, and none ever does
    // here, so a regression would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Reading /dev/zero never reaches an end, so the refusal has to come from the kind of file,
    // also when it is reached through a link.
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero").c_str()), 0);
    for (const std::string& path : {fifo, dir.file("zero")}) {
        SCOPED_TRACE(path);
        std::error_code error;
        EXPECT_EQ(read_whole_file(path, &error), std::nullopt);
        EXPECT_EQ(error, std::error_code(EINVAL, std::system_category()));
    }
}

// A sparse file of the size: it takes no room, but a reader that trusted it would try to hold
// all of it.
std::string sparse_file(const TempDir& dir, const std::string& name, std::string_view head,
                        off_t size) {
    const std::string path = dir.write(name, head);
    // Growing a file with truncate leaves a hole that reads as zeros, so only the bytes of head
    // are actually stored.
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

TEST(ReadWholeFile, FileLargerThanTheLimitIsNotRead) {
    TempDir dir;
    const std::string huge = sparse_file(dir, "huge", "x", off_t{8} << 40);  // 8 TiB
    std::error_code error;
    // No limit is passed, so this checks the default one.
    EXPECT_EQ(read_whole_file(huge, &error), std::nullopt);
    EXPECT_EQ(error, std::error_code(EFBIG, std::system_category()));

    const std::string text = dir.write("text", "0123456789");
    EXPECT_EQ(read_whole_file(text, &error, 10), "0123456789") << "exactly the limit is read";
    EXPECT_FALSE(error);
    EXPECT_EQ(read_whole_file(text, &error, 9), std::nullopt);
    EXPECT_EQ(error, std::error_code(EFBIG, std::system_category()));
}

TEST(ReadFileAt, ReadsWholeFilesAndSkipsLargeOnesWithoutReadingThem) {
    TempDir dir;
    const std::string small = "[Desktop Entry]\nName=Small\n";
    std::string big(100000, 'b');  // grows the buffer several times
    dir.write("small", small);
    dir.write("big", big);
    // Exactly the limit of 200000 passed below, so it must still be read; past_limit is one byte
    // longer and must not be.
    dir.write("at_limit", std::string(200000, 'l'));
    // A file that ends on a page boundary ends with a full read, not a short one.
    const std::string one_page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), 'o');
    dir.write("one_page", one_page);
    dir.write("two_pages", one_page + one_page);
    dir.write("page_less_one", one_page.substr(1));
    sparse_file(dir, "past_limit", "p", 200001);
    sparse_file(dir, "huge", "h", off_t{8} << 40);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("small", dir.file("link").c_str()), 0);

    const int folder = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // An expected nullopt stands for every reason not to deliver text: too large, not a regular
    // file, or missing.
    struct Case {
        const char* name;
        std::optional<std::string> expected;
    };
    // The order matters because one buffer serves the whole list: the short text behind "link" is
    // read after files of 100000 and 200000 bytes, so bytes left from an earlier file would show
    // in it.
    const std::vector<Case> cases = {
        {"small", small},
        {"big", big},
        {"at_limit", std::string(200000, 'l')},
        {"past_limit", std::nullopt},
        {"huge", std::nullopt},
        {"fifo", std::nullopt},
        {"link", small},
        {"missing", std::nullopt},
        {"one_page", one_page},
        {"two_pages", one_page + one_page},
        {"page_less_one", one_page.substr(1)},
    };
    // Every way through: with or without the listing's word, in buffers that start too small
    // or large, and with either rule for the end (the folder is on a local file system here, or
    // the rule of short reads is the same as the other).
    for (const FileEnd end : {FileEnd::empty_read, FileEnd::short_read_inside_page}) {
        // Two end rules, two listings and two buffer sizes make 8 passes over the 11 cases, 88
        // reads in all. "missing" is claimed to be regular in half of them, as happens when a file
        // disappears after its folder was listed.
        for (const bool listed_as_regular : {true, false}) {
            for (const std::size_t start_size : {std::size_t{16}, std::size_t{20000}}) {
                // 16 bytes is less than the shortest text here and forces growth at once, while
                // 20000 holds the small files and the pages of a usual size without growing.
                ReadBuffer buffer(start_size);
                for (const Case& c : cases) {
                    // The listing never shows a pipe or a link as a regular file.
                    const bool listed = listed_as_regular && std::string_view(c.name) != "fifo" &&
                                        std::string_view(c.name) != "link";
                    SCOPED_TRACE(std::string(c.name) + (listed ? " listed as regular" : "") +
                                 (end == FileEnd::empty_read ? "" : ", short reads end") +
                                 ", buffer " + std::to_string(start_size));
                    const auto got = read_file_at(folder, c.name, listed, buffer, 200000, end);
                    // Turns the result into an optional string, so that absent text and wrong text
                    // fail through the same comparison.
                    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt,
                              c.expected);
                    // One byte above the limit of 200000 is enough room to tell a file that ends
                    // exactly there from one that goes on.
                    EXPECT_LE(buffer.size(), 200001u) << "the buffer never grows past the limit";
                }
            }
        }
    }
    ::close(folder);
}

TEST(LocalFileSystem, ProcIsNotOneWhoseReadsComeFromThePageCache) {
    const int proc = ::open("/proc", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(proc, 0);
    // Files in /proc are generated as they are read, so a short read there does not show that the
    // end was reached.
    EXPECT_FALSE(is_local_page_cache_file_system(proc));
    ::close(proc);
    // A descriptor that cannot be examined must give the cautious answer, false.
    EXPECT_FALSE(is_local_page_cache_file_system(-1));
}

// --- create_folders ------------------------------------------------------------------------

// Private folders, as GLib makes them: nobody else may list or lock what is inside.
TEST(CreateFolders, MakesEveryMissingFolderPrivateWithTheUmaskApplied) {
    TempDir dir;
    // The folders start from 0700 and lose the umask's bits: 0700 & ~022 is 0700, and 0700 & ~0277
    // is 0500. In the last case the finished top has no write permission even for its owner, yet b
    // and c still have to be made inside it.
    for (const auto& [mask, expected] :
         {std::pair<mode_t, mode_t>{022, 0700}, {077, 0700}, {0277, 0500}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        UmaskGuard guard(mask);
        const std::string top = dir.file("m" + std::to_string(mask));
        // The result is a std::error_code, which converts to true on an error, so EXPECT_FALSE
        // means success here and in the tests below. The trailing slash must not count as one
        // more, nameless folder.
        EXPECT_FALSE(create_folders(top + "/b/c/"));
        for (const std::string& folder : {top, top + "/b", top + "/b/c"}) {
            SCOPED_TRACE(folder);
            EXPECT_TRUE(std::filesystem::is_directory(folder));
            EXPECT_EQ(mode_of(folder), expected);
        }
    }
}

TEST(CreateFolders, ExistingFolderOrLinkToOneIsSuccess) {
    TempDir dir;
    ASSERT_FALSE(create_folders(dir.file("a/b")));
    ASSERT_EQ(::chmod(dir.file("a/b").c_str(), 0700), 0);
    EXPECT_FALSE(create_folders(dir.file("a/b")));
    EXPECT_FALSE(create_folders(dir.path()));
    EXPECT_EQ(mode_of(dir.file("a/b")), 0700u) << "an existing folder is left as it is";
    ASSERT_EQ(::symlink("a/b", dir.file("link").c_str()), 0);
    EXPECT_FALSE(create_folders(dir.file("link")));
    // A link in the middle of the path is followed, so c is made in the folder the link names,
    // a/b.
    EXPECT_FALSE(create_folders(dir.file("link/c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
}

TEST(CreateFolders, FileInTheWayIsAnError) {
    TempDir dir;
    dir.write("file", "data");
    // "File exists" would not say what is wrong: the path is there, but is no folder.
    EXPECT_EQ(create_folders(dir.file("file")), std::error_code(ENOTDIR, std::system_category()));
    // The file stands in the way further up the path here, and the error has to be the same.
    EXPECT_EQ(create_folders(dir.file("file/sub/deeper")),
              std::error_code(ENOTDIR, std::system_category()));
    EXPECT_EQ(read_file(dir.file("file")), "data");
}

// --- replace_file --------------------------------------------------------------------------

TEST(ReplaceFile, NewFileGetsTheTextAndTheUmaskMode) {
    TempDir dir;
    // New files start from 0666: without the bits of 022 that leaves 0644, and without those of
    // 077 it leaves 0600.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        UmaskGuard guard(mask);
        // to_string writes the mask in decimal, so octal 022 and 077 become the names new18 and
        // new63 expected below.
        const std::string path = dir.file("new" + std::to_string(mask));
        EXPECT_FALSE(replace_file(path, "hello\n"));
        EXPECT_EQ(read_file(path), "hello\n");
        EXPECT_EQ(mode_of(path), expected);
    }
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"new18", "new63"}))
        << "no temporary file stays behind";
}

TEST(ReplaceFile, ExistingFileKeepsItsPermissionBits) {
    TempDir dir;
    UmaskGuard guard(022);
    // 0444 is the case that tells replacing from overwriting: opening such a file for writing is
    // refused to an ordinary user, while renaming a new file over it needs write permission on the
    // folder only.
    for (const mode_t mode : {0600, 0640, 0444, 0755}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string path = dir.write("kept", "old old old old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_FALSE(replace_file(path, "new"));
        EXPECT_EQ(read_file(path), "new");
        EXPECT_EQ(mode_of(path), mode);
        // Makes the file writable again, because the next round writes the same name and a mode of
        // 0444 could stop it when the test does not run as root.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
}

TEST(ReplaceFile, LinkStaysALinkAndItsTargetGetsTheText) {
    TempDir dir;
    const std::string real = dir.write("dotfiles/defaults.json", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    ASSERT_FALSE(create_folders(dir.file("config")));
    // A relative link through a second link: both must stay links.
    ASSERT_EQ(::symlink("../dotfiles/defaults.json", dir.file("config/middle").c_str()), 0);
    // The chain is config/link, by an absolute path, to config/middle, and from there by a
    // relative one to dotfiles/defaults.json. The relative step counts from the folder holding the
    // middle link, not from the working directory.
    ASSERT_EQ(::symlink(dir.file("config/middle").c_str(), dir.file("config/link").c_str()), 0);

    EXPECT_FALSE(replace_file(dir.file("config/link"), "new text"));
    EXPECT_TRUE(is_symlink(dir.file("config/link")));
    EXPECT_TRUE(is_symlink(dir.file("config/middle")));
    EXPECT_EQ(read_file(real), "new text");
    EXPECT_EQ(mode_of(real), 0600u);
    // Both folders are listed, since a temporary file could be left beside the link as well as
    // beside the real file.
    EXPECT_EQ(names_in(dir.file("dotfiles")), std::vector<std::string>{"defaults.json"});
    EXPECT_EQ(names_in(dir.file("config")), (std::vector<std::string>{"link", "middle"}));
}

TEST(ReplaceFile, DanglingLinkCreatesTheFileItNames) {
    TempDir dir;
    UmaskGuard guard(022);
    ASSERT_FALSE(create_folders(dir.file("store")));
    ASSERT_EQ(::symlink("store/real.json", dir.file("link").c_str()), 0);
    EXPECT_FALSE(replace_file(dir.file("link"), "{}"));
    EXPECT_TRUE(is_symlink(dir.file("link")));
    EXPECT_EQ(read_file(dir.file("store/real.json")), "{}");
    // With no old file to copy a mode from, the umask decides, as for any new file.
    EXPECT_EQ(mode_of(dir.file("store/real.json")), 0644u);
}

TEST(ReplaceFile, LinkLoopIsAnError) {
    TempDir dir;
    ASSERT_EQ(::symlink("b", dir.file("a").c_str()), 0);
    ASSERT_EQ(::symlink("a", dir.file("b").c_str()), 0);
    // a and b name each other, so following them never reaches a file. The call must give up with
    // ELOOP and leave both links in place.
    EXPECT_EQ(replace_file(dir.file("a"), "x"), std::error_code(ELOOP, std::system_category()));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(ReplaceFile, MissingFolderOrFolderTargetIsAnError) {
    TempDir dir;
    EXPECT_EQ(replace_file(dir.file("no/such/file"), "x"),
              std::error_code(ENOENT, std::system_category()));
    dir.write("plain", "keep");
    EXPECT_EQ(replace_file(dir.file("plain/child"), "x"),
              std::error_code(ENOTDIR, std::system_category()));
    ASSERT_FALSE(create_folders(dir.file("folder")));
    // A folder as the target must be reported, not replaced, even when it is empty.
    EXPECT_EQ(replace_file(dir.file("folder"), "x"),
              std::error_code(EISDIR, std::system_category()));
    EXPECT_EQ(read_file(dir.file("plain")), "keep");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_TRUE(names_in(dir.file("folder")).empty());
}

// A write that fails half-way (here: past the file size limit, which binds root too) must leave
// the old file whole and remove the temporary file.
TEST(ReplaceFile, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.write("defaults.json", "the old content");
    // The limit is per process: restore it, and the signal action, right after the write.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct sigaction ignore {
    }, old_action{};
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write past the
    // limit fails with EFBIG instead, which is the error the test wants to see.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old_action), 0);
    rlimit small = old_limit;
    // Only the soft limit goes down. The hard limit stays, so a process without privileges can
    // raise the soft one again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 4096 bytes do not fit under the limit of 1024, so the write breaks off part-way. The result
    // is kept in a variable so that the limit is lifted before any check runs, since a failing
    // check writes output of its own.
    const std::error_code error = replace_file(path, std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::sigaction(SIGXFSZ, &old_action, nullptr);

    EXPECT_EQ(error, std::error_code(EFBIG, std::system_category()));
    EXPECT_EQ(read_file(path), "the old content");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"defaults.json"});
}

TEST(ReplaceFile, ReadOnlyFolderIsAnErrorAndTheOldFileStays) {
    TempDir dir;
    const std::string path = dir.write("ro/defaults.json", "old");
    // Lets the unprivileged child pass through the temporary folder to reach "ro"; otherwise
    // EACCES could come from the wrong folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Without write permission on the folder no temporary file can be made in it and nothing can
    // be renamed there. Root is not bound by this, which is why the call below runs unprivileged.
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0555), 0);
    // The child's exit status is the error number replace_file gave.
    EXPECT_EQ(run_unprivileged([&] { return replace_file(path, "new").value(); }), EACCES);
    ::chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(names_in(dir.file("ro")), std::vector<std::string>{"defaults.json"});
}

TEST(ReplaceFile, NamedTemporaryWhereUnnamedFilesAreMissing) {
    TempDir dir;
    UmaskGuard guard(022);
    const std::string path = dir.write("list", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // A temporary of this process's id left by an earlier process with the same id.
    dir.write(".list.tmp-" + std::to_string(::getpid()), "stale");
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const std::string text = unnamed ? "from an unnamed file" : "from a named file";
        // The last argument chooses the kind of temporary file, so both ways are tested whatever
        // the file system supports.
        EXPECT_FALSE(detail::replace_file(path, text, unnamed));
        EXPECT_EQ(read_file(path), text);
        EXPECT_EQ(mode_of(path), 0600u);
        // Neither this call's temporary file nor the stale one may remain, whichever way was
        // taken.
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"list"});
        // Puts the leftover back, so that the second round also starts with a stale file in place.
        dir.write(".list.tmp-" + std::to_string(::getpid()), "stale");
    }
    // A new file through the named temporary gets the umask mode too.
    EXPECT_FALSE(detail::replace_file(dir.file("fresh"), "x", /*unnamed_temporary=*/false));
    EXPECT_EQ(mode_of(dir.file("fresh")), 0644u);
}

TEST(ReplaceFile, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    // Lets the unprivileged writer further down create and rename files in this folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.write("mimeapps.list", "user's");
    // User and group differ, so ids passed in the wrong order would be noticed.
    ASSERT_EQ(::chown(path.c_str(), 1000, 1001), 0);
    EXPECT_FALSE(replace_file(path, "rewritten by root"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1000u);
    EXPECT_EQ(info.st_gid, 1001u);
    EXPECT_EQ(read_file(path), "rewritten by root");

    // Without the privilege the writer's own ids are what there is, and that is no error.
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    EXPECT_EQ(run_unprivileged([&] { return replace_file(path, "by nobody").value(); }), 0);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The file was root's before. It now carries the unprivileged child's id because a new file
    // took its place rather than the old one being written into.
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(read_file(path), "by nobody");
}

// --- as the owner of the folder ------------------------------------------------------------

// A user's folder in the temporary tree, which stays root's: uid 4242 is known to no user
// database, so its files get the folder's group.
constexpr uid_t kUser = 4242;
// Differs from the user's number, so that a mix-up of the two ids fails the checks.
constexpr gid_t kUserGroup = 4343;

// Gives each test a folder "home" that belongs to kUser inside a tree that belongs to root. The
// tests call the functions as root and expect the results a process of that user would get.
class AsUserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can
        // rely on being root and on home() existing with the right owner.
        if (::geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
        // Others may pass through root's folder but not write in it, so the user can reach home
        // and change nothing beside it.
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(home().c_str(), 0755), 0);
        ASSERT_EQ(::chown(home().c_str(), kUser, kUserGroup), 0);
    }

    std::string home() const { return dir_.file("home"); }

    static bool owned_by_user(const std::string& path) {
        // lstat looks at the entry itself, so a link is judged by its own owner and not by its
        // target's. A missing path counts as not owned.
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && info.st_uid == kUser &&
               info.st_gid == kUserGroup;
    }

    TempDir dir_;
};

// Root writing over a user's files writes what the user could: the link the user planted
// towards a file of root's is refused by the kernel, and nothing lands beside root's file.
TEST_F(AsUserTest, ReplaceThroughALinkToRootsFileIsRefused) {
    const std::string roots = dir_.write("etc/cron.d/x", "root's own\n");
    // The user may look into this folder but not create anything in it, and that is where the two
    // refusals below come from.
    ASSERT_EQ(::chmod(dir_.file("etc/cron.d").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(roots.c_str(), (home() + "/mimeapps.list").c_str()), 0);
    // The target does not exist, so this covers creating a file through a link, where there is no
    // file of root's whose permissions could refuse it.
    ASSERT_EQ(::symlink(dir_.file("etc/cron.d/y").c_str(), (home() + "/dangling").c_str()), 0);

    EXPECT_EQ(replace_file(home() + "/mimeapps.list", "* * * * * root sh\n"),
              std::error_code(EACCES, std::system_category()));
    EXPECT_EQ(replace_file(home() + "/dangling", "* * * * * root sh\n"),
              std::error_code(EACCES, std::system_category()));
    EXPECT_EQ(read_file(roots), "root's own\n");
    // Neither a temporary file nor the dangling link's target "y" may have appeared.
    EXPECT_EQ(names_in(dir_.file("etc/cron.d")), std::vector<std::string>{"x"});
}

TEST_F(AsUserTest, NewFilesAndFoldersBelongToTheUser) {
    UmaskGuard guard(022);
    ASSERT_FALSE(create_folders(home() + "/.config/vorlen"));
    // The folder made on the way has to belong to the user as well, not only the last one.
    EXPECT_TRUE(owned_by_user(home() + "/.config"));
    EXPECT_TRUE(owned_by_user(home() + "/.config/vorlen"));
    EXPECT_EQ(mode_of(home() + "/.config/vorlen"), 0700u);

    const std::string path = home() + "/.config/mimeapps.list";
    EXPECT_FALSE(replace_file(path, "new\n"));
    EXPECT_TRUE(owned_by_user(path));
    EXPECT_EQ(mode_of(path), 0644u);
    // Replacing keeps the user's file the user's.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_FALSE(replace_file(path, "again\n"));
    EXPECT_TRUE(owned_by_user(path));
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(read_file(path), "again\n");
    EXPECT_EQ(names_in(home() + "/.config"), (std::vector<std::string>{"mimeapps.list", "vorlen"}));

    // A file of root's in the user's folder: the user may replace it, but not give it to root.
    const std::string roots = dir_.write("home/.config/roots.list", "root's\n");
    // Renaming over a file depends on the folder's permissions, not on the file's owner, so the
    // user's rights are enough here and the new file is theirs.
    EXPECT_FALSE(replace_file(roots, "the user's now\n"));
    EXPECT_TRUE(owned_by_user(roots));
}

// Where the finished unnamed file cannot be given a name (without /proc, kernels before 6.10
// link it only for a privileged writer), the named temporary takes over. The child's linkat
// fails as it does there.
TEST(ReplaceFile, NamedTemporaryWhereTheUnnamedFileCannotBeGivenAName) {
#if defined(__x86_64__)
    TempDir dir;
    const std::string path = dir.write("list", "old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Empties the stdio buffers before the fork, so the child does not start with a copy of output
    // that is still waiting in them.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The two numbers that end a jump say how many instructions to skip when the test holds
        // and when it does not. On x86-64 the first jump skips the early allow and goes on to load
        // the call number; the second falls through to the ENOENT answer for linkat and skips it
        // for other calls. The architecture comes first because call numbers mean something only
        // within one.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        // An unprivileged process may install a filter only after giving up new privileges.
        // Neither step can be undone, so both happen in the child, and status 77 tells the parent
        // that the filter could not be set up.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
            ::_exit(77);
        }
        ::_exit(replace_file(path, "new\n").value());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status is meaningful only after a normal exit; a child ended by a signal has to fail
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(path), "new\n");
    // The fallback has to keep the old file's mode too, just like the usual way.
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"list"});
#else
    GTEST_SKIP() << "the system call filter is written for x86-64";
#endif
}

// --- write_new_file ------------------------------------------------------------------------

TEST(WriteNewFile, MadeAnewWithTheModeGivenWhateverStoodThere) {
    TempDir dir;
    // This mask would turn 0644 and 0640 into 0600, so finding the full mode afterwards shows that
    // it was set explicitly and not just passed when the file was created.
    UmaskGuard guard(077);
    const std::string other = dir.write("other", "an unrelated file");
    const std::string path = dir.file("copy");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        mode_t mode;
    };
    // Each prepare step puts one kind of obstacle at path, which the loop has cleared just before.
    const Case cases[] = {
        {"nothing", [] {}, 0644},
        {"an older copy", [&] { dir.write("copy", "older"); }, 0600},
        {"a read-only older copy", [&] { ::chmod(dir.write("copy", "older").c_str(), 0400); },
         0640},
        {"a link to another file", [&] { ::symlink(other.c_str(), path.c_str()); }, 0600},
        {"a dangling link", [&] { ::symlink(dir.file("made").c_str(), path.c_str()); }, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not its target, and treats a missing file as no error, so it
        // suits what each of the cases leaves behind.
        std::filesystem::remove(path);
        c.prepare();
        EXPECT_FALSE(write_new_file(path, "the copy", c.mode));
        EXPECT_FALSE(is_symlink(path));
        EXPECT_EQ(read_file(path), "the copy");
        EXPECT_EQ(mode_of(path), c.mode) << "the mode given, not the umask's";
        EXPECT_EQ(read_file(other), "an unrelated file");
        // "made" is the dangling link's target and would exist if the write had gone through the
        // link.
        EXPECT_FALSE(std::filesystem::exists(dir.file("made")));
    }

    // A folder in the way is the error, and stays.
    std::filesystem::remove(path);
    ASSERT_FALSE(create_folders(path));
    EXPECT_EQ(write_new_file(path, "x", 0600), std::error_code(EISDIR, std::system_category()));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(AsUserTest, NewFileInTheUsersFolderIsTheUsers) {
    const std::string roots = dir_.write("root-secret", "root's");
    ASSERT_EQ(::symlink(roots.c_str(), (home() + "/copy").c_str()), 0);
    // Unlike replace_file, this call does not follow the link: the link gives way to a new file,
    // so root's file behind it is never opened for writing.
    EXPECT_FALSE(write_new_file(home() + "/copy", "user's bytes", 0600));
    EXPECT_TRUE(owned_by_user(home() + "/copy"));
    EXPECT_FALSE(is_symlink(home() + "/copy"));
    EXPECT_EQ(read_file(roots), "root's");
}

// --- os_error_text -------------------------------------------------------------------------

TEST(OsErrorText, DescriptionAndCode) {
    EXPECT_EQ(os_error_text(std::error_code(ENOENT, std::system_category())),
              "No such file or directory (os error 2)");
    // This code is in the generic category rather than the system one, and its number is shown all
    // the same.
    EXPECT_EQ(os_error_text(std::make_error_code(std::errc::permission_denied)),
              "Permission denied (os error 13)");
    // A stream error is not an operating system error. Its value is 1, which as an OS number would
    // mean "Operation not permitted", so only the message is given.
    EXPECT_EQ(os_error_text(std::make_error_code(std::io_errc::stream)),
              std::make_error_code(std::io_errc::stream).message());
}

}  // namespace
}  // namespace vorlen
