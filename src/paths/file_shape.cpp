#include "paths/file_shape.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "paths/file_io.h"
#include "paths/owner_ids.h"

namespace vorlen {
namespace {

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

// Makes the path a link saying `text`, replacing what stands there in one rename.
std::error_code put_link_back(const std::string& path, const std::string& text) {
    const std::string folder = folder_of_path(path);
    const std::string temporary = (folder == "/" ? "/" : folder + "/") + "." +
                                  name_of_path(path) + ".link-" + std::to_string(::getpid());
    (void)::unlink(temporary.c_str());
    if (::symlink(text.c_str(), temporary.c_str()) != 0) return last_error();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::error_code error = last_error();
        (void)::unlink(temporary.c_str());
        return error;
    }
    return {};
}

}  // namespace

FileShape file_shape(const std::string& path) {
    FileShape shape;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return shape;
    shape.exists = true;
    if (S_ISLNK(info.st_mode)) {
        shape.is_link = true;
        std::string text(4096, '\0');
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return FileShape{};
        text.resize(static_cast<std::size_t>(length));
        shape.link_text = std::move(text);
        if (::stat(path.c_str(), &info) != 0) return shape;
    }
    shape.mode = info.st_mode & 07777;
    shape.owner = info.st_uid;
    shape.group = info.st_gid;
    return shape;
}

std::error_code restore_file_shape(const std::string& path, const FileShape& before) {
    if (!before.exists) return {};
    // Only root may give a file back to its owner, and not with another user's ids: this comes
    // first. lchown never follows a link that might stand there by now.
    struct stat now {};
    if (!before.is_link && ::geteuid() == 0 && ::lstat(path.c_str(), &now) == 0 &&
        S_ISREG(now.st_mode) && (now.st_uid != before.owner || now.st_gid != before.group) &&
        ::lchown(path.c_str(), before.owner, before.group) != 0) {
        return last_error();
    }
    const AsFolderOwner owner(folder_of_path(path));
    if (owner.error()) return owner.error();
    if (::lstat(path.c_str(), &now) != 0) {
        if (errno != ENOENT) return last_error();
        // Gone altogether: a link can be put back; a file that is gone is not ours to invent.
        return before.is_link ? put_link_back(path, before.link_text) : std::error_code{};
    }
    if (before.is_link) {
        if (S_ISLNK(now.st_mode) || !S_ISREG(now.st_mode)) return {};
        std::error_code read_error;
        const std::optional<std::string> text =
            read_whole_file(path, &read_error, kMaxListFileSize);
        if (!text) return read_error;
        if (std::error_code error = put_link_back(path, before.link_text)) return error;
        return replace_file(path, *text);
    }
    if (!S_ISREG(now.st_mode)) return {};
    if ((now.st_mode & 07777) != before.mode && ::chmod(path.c_str(), before.mode) != 0) {
        return last_error();
    }
    return {};
}

}  // namespace vorlen
