#pragma once
// The entries of an open folder, read with getdents64 into a buffer that lives with the listing
// (on the caller's stack): no directory stream, no allocation, and the folder's descriptor stays
// the caller's, to open files relative to it afterwards.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorlen {

class FolderListing {
  public:
    // Lists the folder open for reading at `fd` from where its offset stands (the start, for a
    // folder just opened). The descriptor is not closed.
    explicit FolderListing(int fd) : fd_(fd) {}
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

    static constexpr std::size_t kBufferSize = 16384;

  private:
    int fd_;
    std::size_t length_ = 0;  // the bytes the last read gave
    std::size_t at_ = 0;      // the next record among them
    bool done_ = false;
    bool failed_ = false;
    alignas(8) char buffer_[kBufferSize];
};

}  // namespace vorlen
