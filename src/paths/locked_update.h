#pragma once
// A read-modify-write of one file that no other writer of the program can interleave with:
// an exclusive lock on a lock file beside the target is held from before the read until after
// the new text has replaced the file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace vorlen {

// How long a writer waits for another one to finish before giving up.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// The step at which an update stopped.
enum class FileStep : std::uint8_t {
    none,       // it went through
    lock,       // the lock stayed taken by another writer for the whole wait
    read,       // the file is there but cannot be read (or is too large): it was left as it is
    write,      // creating the lock file or writing the new text failed: the file is as it was
    lock_file,  // the lock file is a link or no regular file (lock_path_for names it)
    no_locks,   // the file system of the lock file's folder offers no file locks
};

struct FileUpdate {
    FileStep failed = FileStep::none;
    std::error_code error;  // the operating system's error of the failed step (none for lock)
    bool written = false;   // the transform gave a new text and it replaced the file
};

// Gives the new text for the old one (nullopt for a file that does not exist yet), or nullopt
// to leave the file as it is.
using TextTransform =
    std::function<std::optional<std::string>(const std::optional<std::string>& old_text)>;

// ".NAME.lock" in the folder of the file a symbolic link chain at the path ends at.
std::string lock_path_for(const std::string& path);

// The lock file's errors that mean its file system has no file locks.
[[nodiscard]] bool is_lock_unsupported(int error);

// A writer's hold on one file's lock (lock_path_for) across several steps, so that what it
// reads and what it writes belong to one critical section. While it is held, update_file_locked
// of that file in this process goes ahead without taking the lock a second time. Closing it, or
// the end of the process, lets the lock go.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file at `path` as update_file_locked does (as the folder's owner),
    // waiting up to `lock_wait`: the step that failed (lock when another writer kept it,
    // lock_file, no_locks, or write when the lock file cannot be made) and its error, or
    // nothing failed.
    [[nodiscard]] FileUpdate take(const std::string& path,
                                  std::chrono::milliseconds lock_wait = kLockWait);
    [[nodiscard]] bool held() const { return fd_ >= 0; }

  private:
    friend FileUpdate update_file_locked(const std::string&, std::size_t, const TextTransform&,
                                         std::chrono::milliseconds);
    // Takes the lock file itself, already found, as the caller's ids.
    FileUpdate take_at(const std::string& lock_path, std::chrono::milliseconds lock_wait);

    int fd_ = -1;
    std::string lock_path_;
};

// Locks the file's lock file (created 0600, never through a link), reads the file (at most
// `read_limit` bytes; a larger one fails the read), lets the transform build the new text and
// replaces the file with it (replace_file), then lets the lock go. Temporaries of killed writers
// are removed while the lock is held. The folder must exist. Readers need no lock: the replace is
// atomic. Everything, the transform included, runs as the owner of the path's folder
// (AsFolderOwner), so a link there leads only where that owner may write.
[[nodiscard]] FileUpdate update_file_locked(const std::string& path, std::size_t read_limit,
                                            const TextTransform& transform,
                                            std::chrono::milliseconds lock_wait = kLockWait);

}  // namespace vorlen
