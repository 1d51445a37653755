#include "detect/path_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

bool is_executable_regular(const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace

PathSearch::PathSearch() {
    const char* value = std::getenv("PATH");
    if (value == nullptr) return;
    const std::string_view path(value);
    if (!is_valid_utf8(path)) return;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) end = path.size();
        // An empty piece is skipped, not taken as the current folder.
        if (end > start) folders_.push_back({std::string(path.substr(start, end - start))});
        start = end + 1;
    }
}

PathSearch::~PathSearch() { close_all(); }

PathSearch::PathSearch(PathSearch&& other) noexcept
    : folders_(std::move(other.folders_)), answers_(std::move(other.answers_)) {
    other.folders_.clear();
}

PathSearch& PathSearch::operator=(PathSearch&& other) noexcept {
    if (this != &other) {
        close_all();
        folders_ = std::move(other.folders_);
        answers_ = std::move(other.answers_);
        other.folders_.clear();
    }
    return *this;
}

void PathSearch::close_all() {
    for (Folder& folder : folders_) {
        if (folder.state == FolderState::open) ::close(folder.fd);
        folder.state = FolderState::skipped;
    }
}

void PathSearch::open_folder(std::size_t index) {
    Folder& folder = folders_[index];
    const int fd = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors (a PATH of thousands of pieces): the folder is still searched, by
        // its path. Any other failure means no file can be found under it.
        folder.state =
            errno == EMFILE || errno == ENFILE ? FolderState::by_path : FolderState::skipped;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        folder.state = FolderState::skipped;
        return;
    }
    for (std::size_t k = 0; k < index; ++k) {
        const Folder& earlier = folders_[k];
        if (earlier.state == FolderState::open && earlier.device == info.st_dev &&
            earlier.inode == info.st_ino) {
            // The same folder under another name: it answered already.
            ::close(fd);
            folder.state = FolderState::skipped;
            return;
        }
    }
    folder.fd = fd;
    folder.device = info.st_dev;
    folder.inode = info.st_ino;
    folder.state = FolderState::open;
}

bool PathSearch::finds(std::string_view name) {
    if (const auto known = answers_.find(name); known != answers_.end()) return known->second;
    const bool found = look_up(name);
    answers_.emplace(name, found);
    return found;
}

bool PathSearch::look_up(std::string_view name) {
    if (name.empty()) return false;
    // A name with a NUL byte cannot name a file; the system would test a shorter name instead.
    if (name.find('\0') != std::string_view::npos) return false;
    struct stat info {};
    if (name.find('/') != std::string_view::npos) {
        return ::stat(std::string(name).c_str(), &info) == 0 && is_executable_regular(info);
    }
    const std::string file(name);
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].state == FolderState::unopened) open_folder(i);
        const Folder& folder = folders_[i];
        int status = -1;
        if (folder.state == FolderState::open) {
            status = ::fstatat(folder.fd, file.c_str(), &info, 0);
        } else if (folder.state == FolderState::by_path) {
            status = ::stat(join_path(folder.path, file).c_str(), &info);
        }
        if (status == 0 && is_executable_regular(info)) return true;
    }
    return false;
}

}  // namespace vorlen
