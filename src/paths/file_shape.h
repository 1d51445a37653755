#pragma once
// What an outside program that rewrites one of our files its own way may change besides the
// text: a symbolic link replaced by a regular file of its own, the permission bits, the owner. Taken
// before the program runs and put back after it.

#include <sys/types.h>

#include <string>
#include <system_error>

namespace vorlen {

struct FileShape {
    bool exists = false;
    bool is_link = false;
    std::string link_text;  // what the link says, for a link
    mode_t mode = 0;        // the permission bits of the file the path leads to
    uid_t owner = 0;        // its owner and group
    gid_t group = 0;
};

[[nodiscard]] FileShape file_shape(const std::string& path);

// A link that became a regular file is a link again, saying what it said, and the text now at
// the path goes to the file the link leads to (which keeps its own permission bits); a regular
// file gets its permission bits back, and its owner and group as far as the process may give
// them (root running an outside program over a user's file). All of it as the owner of the
// path's folder. Nothing happens when the shape did not change.
[[nodiscard]] std::error_code restore_file_shape(const std::string& path, const FileShape& before);

}  // namespace vorlen
