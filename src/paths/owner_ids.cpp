#include "paths/owner_ids.h"

#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

namespace vorlen {
namespace {

constexpr int kMaxLinks = 40;
// The group the kernel shows for ids it cannot map; what a user of no group gets.
constexpr gid_t kNoGroup = 65534;

// The components of a path, empty ones and "." dropped.
std::deque<std::string> components_of(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            std::string part = path.substr(start, end - start);
            if (part != ".") parts.push_back(std::move(part));
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

std::string child_of(const std::string& folder, const std::string& name) {
    return (folder == "/" ? "/" : folder + "/") + name;
}

std::string parent_of_resolved(const std::string& folder) {
    const std::size_t slash = folder.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

std::optional<std::string> read_link(const std::string& path, std::size_t size_hint) {
    std::string target(size_hint > 0 ? size_hint + 1 : 256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The calling thread's group list, set without touching the other threads of the process (the
// C library's setgroups changes every thread).
int set_thread_groups(const std::vector<gid_t>& groups) {
    return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}

std::optional<std::vector<gid_t>> thread_groups() {
    const int count = ::getgroups(0, nullptr);
    if (count < 0) return std::nullopt;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    if (got < 0) return std::nullopt;
    groups.resize(static_cast<std::size_t>(got));
    return groups;
}

uid_t current_fsuid() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }
gid_t current_fsgid() { return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))); }

}  // namespace

std::optional<uid_t> folder_controller(const std::string& folder) {
    std::string current = "/";
    std::deque<std::string> rest = components_of(folder);
    if (folder.empty() || folder.front() != '/') {
        // A relative path starts from the working folder, itself walked from the root.
        std::string cwd(4096, '\0');
        while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE) return std::nullopt;
            cwd.resize(cwd.size() * 2);
        }
        cwd.resize(cwd.find('\0'));
        std::deque<std::string> start = components_of(cwd);
        rest.insert(rest.begin(), start.begin(), start.end());
    }
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) return std::nullopt;
    if (info.st_uid != 0) return info.st_uid;

    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == "..") {
            current = parent_of_resolved(current);
            continue;
        }
        const std::string next = child_of(current, part);
        // What does not exist yet is created in the folder reached so far.
        if (::lstat(next.c_str(), &info) != 0) break;
        if (info.st_uid != 0) return info.st_uid;
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks) break;
            const std::optional<std::string> target =
                read_link(next, static_cast<std::size_t>(info.st_size));
            if (!target || target->empty()) break;
            std::deque<std::string> parts = components_of(*target);
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (target->front() == '/') current.assign(1, '/');
            continue;
        }
        // A file where a folder should be: the write that follows fails on its own.
        if (!S_ISDIR(info.st_mode)) break;
        current = next;
    }
    return 0;
}

WriterIds writer_ids(uid_t user, gid_t folder_group) {
    WriterIds ids;
    ids.uid = user;
    ids.gid = folder_group == 0 ? kNoGroup : folder_group;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) {
        ids.groups = {ids.gid};
        return ids;
    }
    ids.gid = entry.pw_gid;
    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // Too small a list gives -1 and the size needed.
    while (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));
    ids.groups = std::move(groups);
    return ids;
}

AsFolderOwner::AsFolderOwner(const std::string& folder) {
    const uid_t effective = ::geteuid();
    // An outer one has switched already: the ids stay those of the folder it was made for.
    if (current_fsuid() != effective) return;
    const std::optional<uid_t> controller = folder_controller(folder);
    if (!controller || *controller == effective) return;

    // The group of the folder the new files go into, for a user the database does not know.
    struct stat info {};
    std::string probe = folder.empty() ? "." : folder;
    while (::stat(probe.c_str(), &info) != 0 && probe != "/" && probe != ".") {
        const std::size_t slash = probe.find_last_of('/');
        probe = slash == std::string::npos ? "." : slash == 0 ? "/" : probe.substr(0, slash);
    }
    const WriterIds ids = writer_ids(*controller, info.st_uid == *controller ? info.st_gid : 0);

    const std::optional<std::vector<gid_t>> groups = thread_groups();
    if (!groups) {
        if (effective == 0) error_ = std::error_code(errno, std::system_category());
        return;
    }
    old_uid_ = effective;
    old_gid_ = current_fsgid();
    old_groups_ = *groups;

    // The groups first, while the thread still has every privilege; the user id last, which
    // drops the file-system privileges of root.
    ::setfsgid(ids.gid);
    const bool group_taken = current_fsgid() == ids.gid;
    const bool list_taken = group_taken && set_thread_groups(ids.groups) == 0;
    int failure = errno;
    if (list_taken) {
        ::setfsuid(ids.uid);
        if (current_fsuid() == ids.uid) {
            switched_ = true;
            return;
        }
        failure = EPERM;
    }
    if (!group_taken) failure = EPERM;
    // Undo what was taken. Without the privilege to take another user's ids the process writes
    // as itself, as it always could; with it, a failure means nothing may be written.
    switched_ = true;
    restore();
    switched_ = false;
    if (effective == 0) error_ = std::error_code(failure, std::system_category());
}

AsFolderOwner::~AsFolderOwner() { restore(); }

void AsFolderOwner::restore() {
    if (!switched_) return;
    switched_ = false;
    ::setfsuid(old_uid_);
    ::setfsgid(old_gid_);
    (void)set_thread_groups(old_groups_);
}

}  // namespace vorlen
