#pragma once
// The memory files are read into: kept from one read to the next, grown when a larger file needs
// it, and never filled in advance, so that only the pages a read writes into are ever touched.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace vorlen {

class ReadBuffer {
  public:
    ReadBuffer() = default;
    explicit ReadBuffer(std::size_t size)
        : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

    [[nodiscard]] char* data() { return data_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }

    // Makes room for `size` bytes, keeping the first `kept` bytes (the part already read); the
    // rest of the old bytes is not copied.
    void grow(std::size_t size, std::size_t kept) {
        if (size <= size_) return;
        auto larger = std::make_unique_for_overwrite<char[]>(size);
        if (kept > 0) std::memcpy(larger.get(), data_.get(), std::min(kept, size_));
        data_ = std::move(larger);
        size_ = size;
    }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

}  // namespace vorlen
