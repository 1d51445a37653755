#include "paths/locked_update.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "paths/file_io.h"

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

    // Opens (creating it) and locks the lock file, waiting up to `wait`. A failure to open it
    // is an error; a lock still taken at the end of the wait is `timed_out`.
    std::error_code take(const std::string& lock_path, std::chrono::milliseconds wait,
                         bool* timed_out) {
        *timed_out = false;
        fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        // A lock file we may read but not write (an earlier run as another user) still locks.
        if (fd_ < 0 && errno == EACCES) fd_ = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return last_error();
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // Short naps first, so that a writer finishing at once costs little, then longer ones.
        long nap_us = 1000;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return last_error();
            if (std::chrono::steady_clock::now() >= deadline) {
                *timed_out = true;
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
    FileUpdate result;
    if (held()) return result;
    std::string target;
    if (std::error_code error = resolve_links(path, &target)) {
        result.failed = FileStep::write;
        result.error = error;
        return result;
    }
    HeldLock lock;
    bool timed_out = false;
    const std::string lock_path = lock_path_for(target);
    if (std::error_code error = lock.take(lock_path, lock_wait, &timed_out)) {
        result.failed = timed_out ? FileStep::lock : FileStep::write;
        result.error = error;
        return result;
    }
    fd_ = lock.release();
    lock_path_ = lock_path;
    const std::lock_guard<std::mutex> guard(held_mutex);
    held_lock_paths().insert(lock_path_);
    return result;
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
    std::string target;
    if (std::error_code error = resolve_links(path, &target)) {
        result.failed = FileStep::write;
        result.error = error;
        return result;
    }

    // A FileLock of this process may hold it already: the update is a step of its section.
    HeldLock lock;
    bool timed_out = false;
    const std::string lock_path = lock_path_for(target);
    if (!held_by_this_process(lock_path)) {
        if (std::error_code error = lock.take(lock_path, lock_wait, &timed_out)) {
            result.failed = timed_out ? FileStep::lock : FileStep::write;
            result.error = error;
            return result;
        }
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
