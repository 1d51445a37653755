#pragma once
// A few MIME types looked up among the many an entry declares. A MimeType value lists dozens of
// types, and the scan of a desktop holds thousands of entries: each value is read once, type by
// type, and each type is settled by its length before any byte is compared.

#include <array>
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
        while (!mime_types.empty()) {
            const std::size_t semicolon = mime_types.find(';');
            const std::size_t index = find(mime_types.substr(0, semicolon));
            if (index != npos) on_type(index);
            if (semicolon == std::string_view::npos) break;
            mime_types.remove_prefix(semicolon + 1);
        }
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    static constexpr std::size_t kShort = 64;  // types shorter than this are filed by length

    std::vector<std::string_view> types_;  // in the order added
    // The indexes of the types ordered by length: those of length n < kShort are
    // by_length_[first_[n], first_[n + 1]), the longer ones from first_[kShort] on.
    std::vector<std::size_t> by_length_;
    std::array<std::uint32_t, kShort + 1> first_{};
};

}  // namespace vorlen
