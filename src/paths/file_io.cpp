#include "paths/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace vorlen {
namespace {

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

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
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + 6, &end, 8);
        if (end != line.c_str() + 6) return static_cast<mode_t>(value & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Follows a chain of symbolic links to the path of the file it ends at, which need not exist
// (a dangling link names the file to create). Relative link texts are taken from the link's
// own folder.
std::error_code resolve_links(std::string path, std::string* resolved) {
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

std::optional<std::string> read_whole_file(const std::string& path, std::error_code* error) {
    // A NUL byte would cut the path short and open another file.
    if (path.find('\0') != std::string::npos) {
        if (error != nullptr) *error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    // Opened without blocking so that a named pipe at the path cannot stall the program; only
    // regular files are read (a pipe or a device could block or never end).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    }
    if (failure) {
        if (error != nullptr) *error = failure;
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error != nullptr) *error = last_error();
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (error != nullptr) error->clear();
    return content;
}

std::error_code create_folders(const std::string& path) {
    const std::string folder = strip_trailing_slashes(path);
    if (folder.empty()) return std::error_code(ENOENT, std::system_category());
    if (::mkdir(folder.c_str(), 0777) == 0) return {};
    int failure = errno;
    if (failure == ENOENT) {
        const std::string parent = parent_of(folder);
        if (parent != folder && parent != "." && parent != "/") {
            if (std::error_code error = create_folders(parent)) return error;
        }
        if (::mkdir(folder.c_str(), 0777) == 0) return {};
        failure = errno;
    }
    // Someone else (or an earlier run) made it: a folder, or a link to one, is success.
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    return std::error_code(failure, std::system_category());
}

std::error_code replace_file(const std::string& path, std::string_view content) {
    std::string target;
    if (std::error_code error = resolve_links(path, &target)) return error;

    mode_t mode = 0666 & ~current_umask();
    struct stat old_info {};
    if (::stat(target.c_str(), &old_info) == 0) {
        if (S_ISDIR(old_info.st_mode)) return std::error_code(EISDIR, std::system_category());
        mode = old_info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return last_error();
    }

    const std::string folder = parent_of(target);
    std::string temp = (folder == "/" ? "/" : folder + "/") + "." + name_of(target) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return last_error();

    std::error_code error = write_all(fd, content);
    if (!error && ::fchmod(fd, mode) != 0) error = last_error();
    // The data must be on disk before the rename makes it the file, or a crash could leave an
    // empty file where the old one stood.
    if (!error && ::fsync(fd) != 0) error = last_error();
    if (::close(fd) != 0 && !error) error = last_error();
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = last_error();
    if (error) ::unlink(temp.c_str());
    return error;
}

std::string os_error_text(const std::error_code& error) {
    const std::string description = error.message();
    const bool from_os =
        error.category() == std::system_category() || error.category() == std::generic_category();
    if (!from_os || error.value() == 0) return description;
    return description + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace vorlen
