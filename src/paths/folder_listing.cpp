/*
 * Hands out a folder's entries one at a time from a buffer that a single getdents64 call may fill
 * with many records. next() takes records from at_ up to length_ and asks the kernel for more only
 * when the two meet, as they do at zero before the first call. Once done_ is set, by the end or by
 * a failure, later calls give nullopt without reading.
 */
#include "paths/folder_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorlen {

std::optional<FolderListing::Item> FolderListing::next() {
    while (!done_) {
        if (at_ == length_) {
            const ssize_t got = ::getdents64(fd_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                failed_ = got < 0;
                done_ = true;
                break;
            }
            length_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
        // A record is read field by field: the kernel aligns them, but nothing here relies on it.
        const char* record = buffer_.data() + at_;
        unsigned short record_length = 0;
        if (length_ - at_ < offsetof(dirent64, d_name)) {
            failed_ = done_ = true;
            break;
        }
        std::memcpy(&record_length, record + offsetof(dirent64, d_reclen), sizeof record_length);
        // A length greater than the header's moves at_ forward on every pass, and one within the
        // bytes read keeps the name inside the buffer.
        if (record_length <= offsetof(dirent64, d_name) || record_length > length_ - at_) {
            failed_ = done_ = true;
            break;
        }
        // Moved on before the inode test, so that skipping a deleted entry does not meet it again.
        at_ += record_length;
        std::uint64_t inode = 0;
        std::memcpy(&inode, record + offsetof(dirent64, d_ino), sizeof inode);
        if (inode == 0) continue;
        unsigned char type = DT_UNKNOWN;
        std::memcpy(&type, record + offsetof(dirent64, d_type), sizeof type);
        const char* name = record + offsetof(dirent64, d_name);
        const std::size_t most = record_length - offsetof(dirent64, d_name);
        return Item{std::string_view(name, ::strnlen(name, most)), type};
    }
    return std::nullopt;
}

}  // namespace vorlen
