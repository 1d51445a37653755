#include "paths/locked_update.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <mutex>
#include <set>
#include <utility>

#include "paths/file_io.h"
#include "paths/owner_ids.h"

namespace vorlen {
namespace {

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

// Holds the lock file open and locked; closing it lets the lock go, as does the end of the
// process, so a killed writer never leaves the lock taken.
class HeldLock {
  public:
    HeldLock() = default;
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Opens (creating it, readable and writable by its owner alone, so that nobody else can
    // hold it) and locks the lock file, waiting up to `wait`. The step that failed goes to
    // *failed: `write` when it cannot be opened, `lock_file` when it is a link or no regular
    // file, `no_locks` when its file system has no locks, `lock` when it stayed taken to the end
    // of the wait.
    std::error_code take(const std::string& lock_path, std::chrono::milliseconds wait,
                         FileStep* failed) {
        *failed = FileStep::write;
        // Neither followed nor opened when it is something else: opening a device or a pipe
        // could block or act.
        struct stat info {};
        if (::lstat(lock_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            *failed = FileStep::lock_file;
            return std::error_code(S_ISLNK(info.st_mode) ? ELOOP : EINVAL, std::system_category());
        }
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
        fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | kFlags, kLockFileMode);
        // A lock file we may read but not write (an earlier run as another user) still locks.
        if (fd_ < 0 && errno == EACCES) {
            fd_ = ::open(lock_path.c_str(), O_RDONLY | kFlags);
            // None to read: the folder refused the new one.
            if (fd_ < 0 && errno == ENOENT) errno = EACCES;
        }
        if (fd_ < 0) {
            if (errno == ELOOP) *failed = FileStep::lock_file;
            return last_error();
        }
        if (::fstat(fd_, &info) != 0) return last_error();
        if (!S_ISREG(info.st_mode)) {
            *failed = FileStep::lock_file;
            return std::error_code(EINVAL, std::system_category());
        }
        // One left open to others by an earlier version is closed to them now.
        if ((info.st_mode & 077) != 0) (void)::fchmod(fd_, info.st_mode & 0700);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // Short naps first, so that a writer finishing at once costs little, then longer ones.
        long nap_us = 1000;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                *failed = FileStep::none;
                return {};
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                if (is_lock_unsupported(errno)) *failed = FileStep::no_locks;
                return last_error();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                *failed = FileStep::lock;
                return std::error_code(EWOULDBLOCK, std::system_category());
            }
            const timespec nap{0, nap_us * 1000};
            ::nanosleep(&nap, nullptr);
            nap_us = std::min(nap_us * 2, 50000L);
        }
    }

    // The open, locked file, which the caller now closes.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// The lock files this process holds through a FileLock.
std::mutex held_mutex;
std::set<std::string>& held_lock_paths() {
    static std::set<std::string> paths;
    return paths;
}

bool held_by_this_process(const std::string& lock_path) {
    const std::lock_guard<std::mutex> guard(held_mutex);
    return held_lock_paths().contains(lock_path);
}

// The ids every step of a write of the path uses, for as long as it lives: those of the owner of
// the folder the path names, following a link included, and, where that folder is the
// process's own, those of the folder its links lead to. Also the file the links lead to.
class AsWriterOf {
  public:
    explicit AsWriterOf(const std::string& path) : owner_(folder_of_path(path)) {
        error_ = owner_.error();
        if (!error_) error_ = resolve_links(path, &target_);
        if (error_) return;
        target_owner_.emplace(folder_of_path(target_));
        error_ = target_owner_->error();
    }

    const std::error_code& error() const { return error_; }
    const std::string& target() const { return target_; }

  private:
    const AsFolderOwner owner_;
    std::string target_;
    std::optional<AsFolderOwner> target_owner_;
    std::error_code error_;
};

}  // namespace

FileLock::~FileLock() {
    if (fd_ < 0) return;
    {
        const std::lock_guard<std::mutex> guard(held_mutex);
        held_lock_paths().erase(lock_path_);
    }
    ::close(fd_);
}

FileUpdate FileLock::take(const std::string& path, std::chrono::milliseconds lock_wait) {
    if (held()) return {};
    const AsWriterOf writer(path);
    if (writer.error()) return FileUpdate{FileStep::write, writer.error(), false};
    return take_at(lock_path_for(writer.target()), lock_wait);
}

FileUpdate FileLock::take_at(const std::string& lock_path, std::chrono::milliseconds lock_wait) {
    FileUpdate result;
    HeldLock lock;
    if (std::error_code error = lock.take(lock_path, lock_wait, &result.failed)) {
        result.error = error;
        return result;
    }
    fd_ = lock.release();
    lock_path_ = lock_path;
    const std::lock_guard<std::mutex> guard(held_mutex);
    held_lock_paths().insert(lock_path_);
    return result;
}

bool is_lock_unsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::string lock_path_for(const std::string& path) {
    std::string target;
    if (resolve_links(path, &target)) target = path;
    const std::string folder = folder_of_path(target);
    return (folder == "/" ? "/" : folder + "/") + "." + name_of_path(target) + ".lock";
}

FileUpdate update_file_locked(const std::string& path, std::size_t read_limit,
                              const TextTransform& transform,
                              std::chrono::milliseconds lock_wait) {
    FileUpdate result;
    const AsWriterOf writer(path);
    if (writer.error()) {
        result.failed = FileStep::write;
        result.error = writer.error();
        return result;
    }
    const std::string& target = writer.target();

    // A FileLock of this process may hold it already: the update is a step of its section.
    FileLock lock;
    if (const std::string lock_path = lock_path_for(target); !held_by_this_process(lock_path)) {
        const FileUpdate taken = lock.take_at(lock_path, lock_wait);
        if (taken.failed != FileStep::none) return taken;
    }
    remove_stale_temporaries(target);

    // A missing file is an empty one. A file that is there but cannot be read is never
    // replaced by a text built without it.
    std::optional<std::string> old_text;
    std::error_code read_error;
    old_text = read_whole_file(target, &read_error, read_limit);
    if (!old_text && read_error != std::errc::no_such_file_or_directory) {
        result.failed = FileStep::read;
        result.error = read_error;
        return result;
    }

    const std::optional<std::string> new_text = transform(old_text);
    if (!new_text) return result;
    if (std::error_code error = replace_file(target, *new_text)) {
        result.failed = FileStep::write;
        result.error = error;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace vorlen
