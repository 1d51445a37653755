#pragma once
// Whole-file reads and the safe replace that every file the program writes goes through.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "paths/read_buffer.h"

namespace vorlen {

class BatchedClose;

// The largest desktop entry or stylesheet read: a hundred times the largest ordinary one.
inline constexpr std::size_t kMaxSmallFileSize = std::size_t{4} << 20;
// The largest mimeapps.list or defaults.json read; a larger one is never rewritten.
inline constexpr std::size_t kMaxListFileSize = std::size_t{16} << 20;

// The whole content of a regular file (following links), or nullopt with *error set when it
// cannot be opened or read, or is no regular file (a folder, a named pipe, a device). A file
// larger than the limit is not read at all (EFBIG): its size comes from the opened file, and the
// read stops at the limit should the file grow meanwhile.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path,
                                                          std::error_code* error = nullptr,
                                                          std::size_t limit = kMaxListFileSize);

// How a read of a regular file knows that it has reached the end.
enum class FileEnd {
    empty_read,  // an empty read marks it: some file systems cut reads short before it
    // A read shorter than asked marks it too when it stops inside a page. On a local file system
    // read through the page cache (is_local_page_cache_file_system), a read from the start of a
    // file that stops before its end (an error, a fatal signal) stops at a page boundary, so a
    // short read that ends inside a page ends the file. Spares a read per file.
    short_read_inside_page,
};

// Reads the file `name` of an open folder into the buffer (grown as needed, kept for the next
// call) and returns a view of its bytes. Nullopt when it cannot be opened or read, is no regular
// file, or is larger than the limit. `listed_as_regular` spares the status query for files the
// folder listing already showed as regular: their size is only asked for once a file fills the
// buffer, before any more of it is read. With `closes`, the file's descriptor is handed to it
// instead of closed at once (and when no descriptor is left to open the file, those it holds are
// closed first).
[[nodiscard]] std::optional<std::string_view> read_file_at(int folder_fd, const char* name,
                                                           bool listed_as_regular,
                                                           ReadBuffer& buffer, std::size_t limit,
                                                           FileEnd end = FileEnd::empty_read,
                                                           BatchedClose* closes = nullptr);

// The permission bits of the folders the program creates (less the umask): the settings are
// the user's alone, as GLib keeps them.
inline constexpr mode_t kNewFolderMode = 0700;
// The permission bits of lock files: nobody but their owner can open, and so hold, them.
inline constexpr mode_t kLockFileMode = 0600;

// Creates the folder and every missing folder above it, each with kNewFolderMode less the umask,
// as the owner of the nearest existing folder (AsFolderOwner). An existing folder is success; a
// file in the way is an error (ENOTDIR: the path holds a component that is not a folder).
[[nodiscard]] std::error_code create_folders(const std::string& path);

// Replaces the file's content so that a reader never sees half a file: the text goes into an
// unnamed file in the same folder (O_TMPFILE), which gets a name only once it is complete and on
// disk and is then renamed over the target; the folder is flushed after the rename. Where the
// file system has no unnamed files, the temporary is named after the process id instead. A
// symbolic link is followed and the file it points to is replaced, so the link stays. An existing
// file keeps its permission bits and, as far as the process may give them, its owner and group;
// a new one gets 0666 less the umask. On failure the old file is untouched and no temporary file
// is left behind; a process killed on the way leaves at most a temporary named after its id,
// which `remove_stale_temporaries` clears. Where the unnamed file cannot be given a name (no
// /proc, and no privilege to link it otherwise) the named temporary is used too. Every step runs
// as the owner of the folder the path names, and of the folder a link leads to (AsFolderOwner).
[[nodiscard]] std::error_code replace_file(const std::string& path, std::string_view content);

// Creates the file anew, as the folder's owner, with the content and the permission bits (from
// `mode`, whatever the umask), flushed to disk. What stands at the path is removed first: an
// earlier file, or a link, which is never followed. On failure no file is left.
[[nodiscard]] std::error_code write_new_file(const std::string& path, std::string_view content,
                                             mode_t mode);

// The path a symbolic link chain ends at (the path itself when it is no link); the end need not
// exist.
[[nodiscard]] std::error_code resolve_links(const std::string& path, std::string* resolved);

// Removes the temporaries that replace_file left for the target when a writer was killed: those
// whose process no longer exists. Call it only while holding the target's lock.
void remove_stale_temporaries(const std::string& target);

// The folder part of a path ("." for a bare name) and the last component.
std::string folder_of_path(const std::string& path);
std::string name_of_path(const std::string& path);

namespace detail {
// replace_file, with the unnamed temporary file turned off to try the named one.
[[nodiscard]] std::error_code replace_file(const std::string& path, std::string_view content,
                                           bool unnamed_temporary);
}  // namespace detail

// "description (os error N)", the way the command line and the selector show an OS error.
std::string os_error_text(const std::error_code& error);

}  // namespace vorlen
