/*
 * Tells by the file system's magic number whether it is one of a fixed list; an unlisted one
 * counts as not local.
 */
#include "paths/local_file_system.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace vorlen {

bool is_local_page_cache_file_system(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    // Some of these numbers have bit 31 set and would not match a negative f_type.
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case SQUASHFS_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace vorlen
