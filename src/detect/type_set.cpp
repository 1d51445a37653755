#include "detect/type_set.h"

#include <algorithm>

namespace vorlen {

TypeSet::TypeSet(std::span<const std::string_view> types) {
    types_.reserve(types.size());
    by_length_.reserve(types.size());
    for (const std::string_view type : types) add(type);
}

std::size_t TypeSet::add(std::string_view type) {
    if (type.empty()) return npos;
    if (const std::size_t index = find(type); index != npos) return index;
    const std::size_t index = types_.size();
    types_.push_back(type);
    // Filed after the types of its length; the starts of the longer lengths move by one.
    const std::size_t length = std::min(type.size(), kShort);
    const std::uint32_t end = length == kShort ? static_cast<std::uint32_t>(by_length_.size())
                                               : first_[length + 1];
    by_length_.insert(by_length_.begin() + end, index);
    for (std::size_t n = length + 1; n <= kShort; ++n) ++first_[n];
    return index;
}

std::size_t TypeSet::find(std::string_view type) const {
    if (type.empty()) return npos;
    const std::size_t length = std::min(type.size(), kShort);
    const std::size_t begin = first_[length];
    const std::size_t end = length == kShort ? by_length_.size() : first_[length + 1];
    // Most declared types have a length that no type of the set has: the range is empty.
    for (std::size_t i = begin; i < end; ++i) {
        if (types_[by_length_[i]] == type) return by_length_[i];
    }
    return npos;
}

std::size_t TypeSet::count_declared(std::string_view mime_types) const {
    // Sets are small: a bit per type on the stack, a vector beyond.
    constexpr std::size_t kOnStack = 256;
    std::uint64_t seen_small[kOnStack / 64] = {};
    std::vector<std::uint64_t> seen_large;
    std::uint64_t* seen = seen_small;
    if (types_.size() > kOnStack) {
        seen_large.assign((types_.size() + 63) / 64, 0);
        seen = seen_large.data();
    }
    std::size_t count = 0;
    for_each_declared(mime_types, [&](std::size_t index) {
        std::uint64_t& word = seen[index / 64];
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        if ((word & bit) == 0) {
            word |= bit;
            ++count;
        }
    });
    return count;
}

}  // namespace vorlen
