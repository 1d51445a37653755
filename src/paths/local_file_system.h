#pragma once
// Whether a folder lies on a local file system whose files are read through the page cache and
// whose lookups find exactly the names its listings give (but for the case of letters on
// folders made to ignore it): ext2/3/4, XFS, Btrfs, tmpfs, F2FS, overlayfs, SquashFS. Network
// and FUSE file systems, automounters and FAT are not: they may cut reads short anywhere, or
// answer a lookup for a name they do not list (FAT's 8.3 short names).

namespace vorlen {

// `fd` is an open folder (O_PATH will do). False when its file system cannot be told.
[[nodiscard]] bool is_local_page_cache_file_system(int fd);

}  // namespace vorlen
