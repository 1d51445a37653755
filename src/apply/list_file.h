#pragma once
// Read, rewrite and replace one of the line-based files the desktop reads (mimeapps.list,
// xdg-terminals.list), keeping every line the rewrite does not own.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "paths/locked_update.h"

namespace vorlen {

// What an update of a list file did, or would do.
struct ListFileUpdate {
    std::string path;
    bool changed = false;   // the rewrite gives a different text
    bool written = false;   // ... and it was written
    std::error_code error;  // reading or writing failed; the file was left as it was
    FileStep failed_step = FileStep::none;  // which step failed: lock, read or write
};

using ListRewrite = std::function<std::string(std::string_view old_text)>;

// A missing file is an empty text. A file that is there but cannot be read (or is larger than
// kMaxListFileSize) is never replaced by a text built from nothing. An unchanged text is not
// written; with `dry_run` nothing is. The read, the rewrite and the replace happen under the
// file's lock (update_file_locked), so concurrent writers keep each other's lines; a dry run
// only reads, without the lock.
[[nodiscard]] ListFileUpdate update_list_file(const std::string& path, const ListRewrite& rewrite,
                                              bool dry_run = false);

}  // namespace vorlen
