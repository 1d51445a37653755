#include "paths/file_io.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "paths/batched_close.h"
#include "paths/owner_ids.h"

namespace vorlen {
namespace {

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

std::size_t page_size() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The folder part of a path: "." for a bare name, "/" for a name right under the root.
std::string parent_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string strip_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The process umask without changing it for other threads: the kernel reports it in
// /proc/self/status; only when that is missing is it read by setting and restoring it.
mode_t current_umask() {
    const std::optional<std::string> status =
        read_whole_file("/proc/self/status", nullptr, 1 << 20);
    std::string_view rest = status ? std::string_view(*status) : std::string_view();
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line_view = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (!line_view.starts_with("Umask:")) continue;
        const std::string line(line_view);
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + 6, &end, 8);
        if (end != line.c_str() + 6) return static_cast<mode_t>(value & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::error_code write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path, std::error_code* error,
                                           std::size_t limit) {
    // A NUL byte would cut the path short and open another file.
    if (path.find('\0') != std::string::npos) {
        if (error != nullptr) *error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    // Opened without blocking so that a named pipe at the path cannot stall the program; only
    // regular files are read (a pipe or a device could block or never end).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error != nullptr) *error = last_error();
        return std::nullopt;
    }
    struct stat info {};
    std::error_code failure;
    if (::fstat(fd, &info) != 0) {
        failure = last_error();
    } else if (!S_ISREG(info.st_mode)) {
        failure = std::error_code(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, std::system_category());
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        failure = std::error_code(EFBIG, std::system_category());
    }
    if (failure) {
        if (error != nullptr) *error = failure;
        ::close(fd);
        return std::nullopt;
    }
    // Read straight into the text, sized by the file and a byte more, so that the read which
    // finds the end has room without a buffer of its own (a short command would touch a page of
    // its stack for that alone); a file that grows meanwhile gets more room, never more than a
    // byte past the limit.
    std::string content(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const std::size_t most_room = limit < SIZE_MAX ? limit + 1 : limit;
    std::size_t size = 0;
    for (;;) {
        if (size == content.size()) {
            content.resize(std::min(size + std::max<std::size_t>(size, 4096), most_room));
        }
        const ssize_t got = ::read(fd, content.data() + size, content.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = last_error();
            break;
        }
        if (got == 0) break;
        // The file grew past the limit after its size was taken.
        if (static_cast<std::size_t>(got) > limit - size) {
            failure = std::error_code(EFBIG, std::system_category());
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    content.resize(size);
    ::close(fd);
    if (failure) {
        if (error != nullptr) *error = failure;
        return std::nullopt;
    }
    if (error != nullptr) error->clear();
    return content;
}

std::optional<std::string_view> read_file_at(int folder_fd, const char* name,
                                             bool listed_as_regular, ReadBuffer& buffer,
                                             std::size_t limit, FileEnd end, BatchedClose* closes) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::openat(folder_fd, name, kFlags);
    // The descriptors held for closing may be what the process's limit lacks.
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && closes != nullptr && closes->flush()) {
        fd = ::openat(folder_fd, name, kFlags);
    }
    if (fd < 0) return std::nullopt;
    struct FdCloser {
        int fd;
        BatchedClose* closes;
        ~FdCloser() {
            if (closes != nullptr) {
                closes->add(fd);
            } else {
                ::close(fd);
            }
        }
    } closer{fd, closes};
    std::size_t length = 0;
    // The size of the opened file decides whether it is read at all; the buffer is made large
    // enough to take it whole.
    auto fits = [fd, limit, &buffer, &length] {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
        if (static_cast<std::uintmax_t>(info.st_size) > limit) return false;
        const auto wanted = static_cast<std::size_t>(info.st_size) + 1;
        if (buffer.size() < wanted) {
            buffer.grow(std::max(wanted, std::min(buffer.size() * 2, limit + 1)), length);
        }
        return true;
    };
    // The listing already tells the kind of most files; links and file systems that do not
    // report kinds need a status query.
    bool sized = false;
    if (!listed_as_regular) {
        if (!fits()) return std::nullopt;
        sized = true;
    }
    if (buffer.size() == 0) buffer.grow(4096, 0);
    for (;;) {
        if (length == buffer.size()) {
            // A file that fills the buffer: its size is asked for before any more is read.
            if (!sized) {
                if (!fits()) return std::nullopt;
                sized = true;
            }
            if (length == buffer.size()) {
                // Grown since its size was taken.
                if (length > limit) return std::nullopt;
                buffer.grow(std::min(buffer.size() * 2, limit + 1), length);
            }
        }
        const std::size_t asked = buffer.size() - length;
        const ssize_t got = ::read(fd, buffer.data() + length, asked);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // An empty read marks the end: some file systems return short reads before it.
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
        if (length > limit) return std::nullopt;
        // The file is known to be regular here: listed as one, or its status asked.
        if (end == FileEnd::short_read_inside_page && static_cast<std::size_t>(got) < asked &&
            length % page_size() != 0) {
            break;
        }
    }
    return std::string_view(buffer.data(), length);
}

// Follows a chain of symbolic links to the path of the file it ends at, which need not exist
// (a dangling link names the file to create). Relative link texts are taken from the link's
// own folder.
std::error_code resolve_links(const std::string& start, std::string* resolved) {
    std::string path = start;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                *resolved = path;
                return {};
            }
            return last_error();
        }
        if (!S_ISLNK(info.st_mode)) {
            *resolved = path;
            return {};
        }
        std::string target(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 256,
                           '\0');
        for (;;) {
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0) return last_error();
            if (static_cast<std::size_t>(length) < target.size()) {
                target.resize(static_cast<std::size_t>(length));
                break;
            }
            target.resize(target.size() * 2);
        }
        if (target.empty()) return std::error_code(ENOENT, std::system_category());
        if (target.front() != '/') {
            const std::string folder = parent_of(path);
            target = (folder == "/" ? "/" : folder + "/") + target;
        }
        path = std::move(target);
    }
    return std::error_code(ELOOP, std::system_category());
}

namespace {

std::error_code create_folders_here(const std::string& folder) {
    if (::mkdir(folder.c_str(), kNewFolderMode) == 0) return {};
    int failure = errno;
    if (failure == ENOENT) {
        const std::string parent = parent_of(folder);
        if (parent != folder && parent != "." && parent != "/") {
            if (std::error_code error = create_folders_here(parent)) return error;
        }
        if (::mkdir(folder.c_str(), kNewFolderMode) == 0) return {};
        failure = errno;
    }
    // Someone else (or an earlier run) made it: a folder, or a link to one, is success.
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        // "File exists" would name no culprit: the path stands, but is no folder.
        if (failure == EEXIST) failure = ENOTDIR;
    }
    return std::error_code(failure, std::system_category());
}

}  // namespace

std::error_code create_folders(const std::string& path) {
    const std::string folder = strip_trailing_slashes(path);
    if (folder.empty()) return std::error_code(ENOENT, std::system_category());
    const AsFolderOwner owner(folder);
    if (owner.error()) return owner.error();
    return create_folders_here(folder);
}

std::string folder_of_path(const std::string& path) { return parent_of(path); }

std::string name_of_path(const std::string& path) { return name_of(path); }

namespace {

// ".NAME.tmp-PID": the temporary of the process PID for the file NAME.
std::string temporary_prefix(const std::string& name) { return "." + name + ".tmp-"; }

std::string in_folder(const std::string& folder, const std::string& name) {
    return (folder == "/" ? "/" : folder + "/") + name;
}

// Gives the finished unnamed file its temporary name. Linking through /proc needs no privilege;
// AT_EMPTY_PATH is the way where /proc is not mounted.
int link_unnamed(int fd, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
}

}  // namespace

namespace {

// Puts the new text into the open temporary and gives it the mode, and the owner and group, of
// the file it replaces, then waits for it to reach the disk: the rename must never make an empty
// file of it after a crash.
std::error_code fill_temporary(int fd, std::string_view content, const struct stat* old_info,
                               mode_t mode) {
    if (std::error_code error = write_all(fd, content)) return error;
    // The file keeps its owner: a run as root must not take the user's file. Without the
    // privilege to give a file away (a writer acting as the folder's owner included), the
    // writer's own ids are what there is.
    struct stat now {};
    if (old_info != nullptr && ::fstat(fd, &now) == 0 &&
        (now.st_uid != old_info->st_uid || now.st_gid != old_info->st_gid) &&
        ::fchown(fd, old_info->st_uid, old_info->st_gid) != 0 && errno != EPERM) {
        return last_error();
    }
    if (::fchmod(fd, mode) != 0) return last_error();
    if (::fsync(fd) != 0) return last_error();
    return {};
}

// The errors of a folder whose file system has no unnamed files: the kernel may not know the flag
// (EISDIR, EINVAL) or the file system may not offer them.
bool unnamed_files_missing(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The errors of an unnamed file that cannot be given a name: without /proc, kernels before 6.10
// link it only for a writer with a privilege that a writer acting as a user does not have.
bool unnamed_file_unlinkable(int error) {
    return error == ENOENT || error == EPERM || error == EOPNOTSUPP;
}

}  // namespace

namespace detail {

std::error_code replace_file(const std::string& path, std::string_view content,
                             bool unnamed_temporary) {
    const AsFolderOwner owner(parent_of(path));
    if (owner.error()) return owner.error();
    std::string target;
    if (std::error_code error = resolve_links(path, &target)) return error;
    const std::string folder = parent_of(target);
    const AsFolderOwner target_owner(folder);
    if (target_owner.error()) return target_owner.error();

    mode_t mode = 0666 & ~current_umask();
    struct stat old_info {};
    bool existed = false;
    if (::stat(target.c_str(), &old_info) == 0) {
        if (S_ISDIR(old_info.st_mode)) return std::error_code(EISDIR, std::system_category());
        mode = old_info.st_mode & 07777;
        existed = true;
    } else if (errno != ENOENT) {
        return last_error();
    }
    const struct stat* old = existed ? &old_info : nullptr;
    const std::string temp =
        in_folder(folder, temporary_prefix(name_of(target)) + std::to_string(::getpid()));

    // An unnamed file vanishes with the process that writes it; it gets its temporary name only
    // once it is complete and on disk, just before the rename. Where the file system has none,
    // or it cannot be given a name, the temporary carries a name from the start.
    bool named = false;
    if (unnamed_temporary) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && !unnamed_files_missing(errno)) return last_error();
        if (fd >= 0) {
            std::error_code error = fill_temporary(fd, content, old, mode);
            if (!error) {
                int linked = link_unnamed(fd, temp);
                // A file of this name was left by an earlier process that had the same id.
                if (linked != 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) {
                    linked = link_unnamed(fd, temp);
                }
                if (linked == 0) {
                    named = true;
                } else if (!unnamed_file_unlinkable(errno)) {
                    error = last_error();
                }
            }
            if (::close(fd) != 0 && !error && named) error = last_error();
            if (error) {
                if (named) ::unlink(temp.c_str());
                return error;
            }
        }
    }
    if (!named) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        if (fd < 0) return last_error();
        std::error_code error = fill_temporary(fd, content, old, mode);
        if (::close(fd) != 0 && !error) error = last_error();
        if (error) {
            ::unlink(temp.c_str());
            return error;
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::error_code error = last_error();
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself must reach the disk too. The file is in place whatever this gives.
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        (void)::fsync(folder_fd);
        ::close(folder_fd);
    }
    return {};
}

}  // namespace detail

std::error_code replace_file(const std::string& path, std::string_view content) {
    return detail::replace_file(path, content, /*unnamed_temporary=*/true);
}

std::error_code write_new_file(const std::string& path, std::string_view content, mode_t mode) {
    const AsFolderOwner owner(parent_of(path));
    if (owner.error()) return owner.error();
    // A link is removed, not followed; a folder stays and is the error.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return last_error();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return last_error();
    std::error_code error = write_all(fd, content);
    if (!error && ::fchmod(fd, mode & 0777) != 0) error = last_error();
    if (!error && ::fsync(fd) != 0) error = last_error();
    if (::close(fd) != 0 && !error) error = last_error();
    if (error) ::unlink(path.c_str());
    return error;
}

void remove_stale_temporaries(const std::string& target) {
    const std::string folder = parent_of(target);
    const AsFolderOwner owner(folder);
    if (owner.error()) return;
    const std::string prefix = temporary_prefix(name_of(target));
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name(item->d_name);
        if (!name.starts_with(prefix)) continue;
        const std::string_view digits = name.substr(prefix.size());
        pid_t pid = 0;
        const auto [end, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (failure != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
        if (pid == ::getpid()) continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) stale.emplace_back(name);
    }
    for (const std::string& name : stale) ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
}

std::string os_error_text(const std::error_code& error) {
    const std::string description = error.message();
    const bool from_os =
        error.category() == std::system_category() || error.category() == std::generic_category();
    if (!from_os || error.value() == 0) return description;
    return description + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace vorlen
