#pragma once
// A few MIME types looked up among the many an entry declares. A MimeType value lists dozens of
// types, and the scan of a desktop holds thousands of entries: each value is read once, its
// separators found sixteen bytes at a time, and each type is settled by its length and then by
// its first and last eight bytes, looked up in a small hash table, before any other byte is
// compared.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorlen {

class TypeSet {
  public:
    TypeSet() = default;
    // The views must outlive the set. A type given twice, or empty, is kept once, or not at all.
    explicit TypeSet(std::span<const std::string_view> types);

    // Adds a type unless it is empty or there already; returns its index.
    std::size_t add(std::string_view type);

    // The index of the type in the set, in the order added, or npos.
    [[nodiscard]] std::size_t find(std::string_view type) const;

    [[nodiscard]] std::size_t size() const { return types_.size(); }

    // How many of the set's types the MimeType value (types separated by ";") declares, each
    // counted once however often it is written; types are compared exactly.
    [[nodiscard]] std::size_t count_declared(std::string_view mime_types) const;

    // Calls on_type(index) for each type of the value that is in the set, in the value's order.
    template <typename OnType>
    void for_each_declared(std::string_view mime_types, OnType&& on_type) const {
        if (types_.empty()) return;
        for_each_type(mime_types, [&](std::string_view type) {
            const std::size_t index = find(type);
            if (index != npos) on_type(index);
        });
    }

    // Calls on_type(type) for each type of the value, the pieces between ";" (empty ones too,
    // and the piece after the last ";"), in order.
    template <typename OnType>
    static void for_each_type(std::string_view value, OnType&& on_type);

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    // The first and the last eight bytes of a type (for a shorter one, its bytes and zeros).
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        bool operator==(const Key&) const = default;
    };
    static Key key_of(std::string_view type);
    [[nodiscard]] std::size_t slot_of(const Key& key, std::size_t length) const;
    void rebuild();

    std::vector<std::string_view> types_;  // in the order added
    std::vector<Key> keys_;                // by index
    std::vector<std::uint32_t> slots_;     // index + 1, or 0 for a free slot; a power of two
    std::uint64_t lengths_ = 0;  // bit n: some type is n bytes long; longer ones always look
};

// Sixteen bytes at a time where SSE2 is there: the ";" of a block are found as a bit mask.
std::uint32_t semicolons_in_block(const char* at);

template <typename OnType>
void TypeSet::for_each_type(std::string_view value, OnType&& on_type) {
    const char* const data = value.data();
    const std::size_t size = value.size();
    std::size_t start = 0;
    std::size_t block = 0;
    for (; block + 16 <= size; block += 16) {
        std::uint32_t mask = semicolons_in_block(data + block);
        while (mask != 0) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            on_type(std::string_view(data + start, at - start));
            start = at + 1;
        }
    }
    for (std::size_t at = block; at < size; ++at) {
        if (data[at] != ';') continue;
        on_type(std::string_view(data + start, at - start));
        start = at + 1;
    }
    if (start < size) on_type(std::string_view(data + start, size - start));
}

}  // namespace vorlen
