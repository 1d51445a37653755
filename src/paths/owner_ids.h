#pragma once
// Writing into a folder that belongs to someone else, as that someone. A run as root over a
// user's files (HOME pointing into the user's home) then opens, creates, links, renames and
// locks exactly what the user could: a link the user planted towards a file of root's is refused
// by the kernel, and every new file and folder belongs to the user.

#include <sys/types.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vorlen {

// The user who decides what a folder path leads to. The path is walked from the root as the
// kernel walks it, following links; the first folder or link on the way that belongs to a user
// other than root decides (whoever owns a folder can replace anything below it with a link).
// Root when every one belongs to root. Folders that do not exist yet count as their nearest
// existing parent. Nullopt when not even the start of the walk can be examined.
[[nodiscard]] std::optional<uid_t> folder_controller(const std::string& folder);

// The ids a user writes with: the primary group and the group list of the user database, or,
// for a user it does not know, the group of the folder alone (never root's group).
struct WriterIds {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};
[[nodiscard]] WriterIds writer_ids(uid_t user, gid_t folder_group);

// While alive, the file-system user and group ids and the group list of the calling thread are
// those of the folder's controller (setfsuid, setfsgid), when the process's effective user is
// not that user; the old ones come back at the end. A process without the privilege to take
// another user's ids goes on with its own, as the kernel lets it. Nested ones change nothing: the
// outermost folder decides, so following a link never gains ids.
class AsFolderOwner {
  public:
    explicit AsFolderOwner(const std::string& folder);
    ~AsFolderOwner();
    AsFolderOwner(const AsFolderOwner&) = delete;
    AsFolderOwner& operator=(const AsFolderOwner&) = delete;

    // Set when the process may take the ids but taking them failed: write nothing then.
    const std::error_code& error() const { return error_; }

  private:
    void restore();

    bool switched_ = false;
    uid_t old_uid_ = 0;
    gid_t old_gid_ = 0;
    std::vector<gid_t> old_groups_;
    std::error_code error_;
};

}  // namespace vorlen
