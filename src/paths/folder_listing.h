#pragma once
// The entries of an open folder, read with getdents64 into a buffer the caller lends: no
// directory stream and no allocation, and the folder's descriptor stays the caller's, to open
// files relative to it afterwards.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vorlen {

class FolderListing {
  public:
    // Lists the folder open for reading at `fd` from where its offset stands (the start, for a
    // folder just opened), reading its records into `buffer`, which must outlive the listing and
    // hold at least one record (a name of 255 bytes and its header; a kilobyte does); a buffer
    // too small fails the listing. The descriptor is not closed.
    FolderListing(int fd, std::span<char> buffer) : fd_(fd), buffer_(buffer) {}
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    struct Item {
        std::string_view name;  // valid until the next call
        unsigned char type;     // DT_REG, DT_DIR, ... or DT_UNKNOWN where the file system does
                                // not tell
    };

    // The next entry (deleted ones, with no inode, are passed over, as readdir does); nullopt at
    // the end of the listing, or when it fails: failed() tells which.
    [[nodiscard]] std::optional<Item> next();
    [[nodiscard]] bool failed() const { return failed_; }

  private:
    int fd_;
    std::size_t length_ = 0;  // the bytes the last read gave
    std::size_t at_ = 0;      // the next record among them
    bool done_ = false;
    bool failed_ = false;
    std::span<char> buffer_;
};

}  // namespace vorlen
