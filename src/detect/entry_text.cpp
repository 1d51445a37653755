/*
 * Stores a text in a new EntryText, inside the object or in an allocation it then owns.
 */
#include "detect/entry_text.h"

#include <limits>
#include <stdexcept>

namespace vorlen {

// Frees nothing, so calling it on an object that holds an allocation would leak that.
void EntryText::assign_new(std::string_view text) {
    if (text.size() <= kInsideMost) {
        // An empty view may have null data, which memcpy must not get.
        if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
        set_inside_size(text.size());
        return;
    }
    // The size is kept in 32 bits; a larger one would be cut.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("EntryText: text longer than 4 GiB");
    }
    char* outside = new char[text.size() + 1];
    std::memcpy(outside, text.data(), text.size());
    outside[text.size()] = '\0';
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &outside, sizeof outside);
    std::memcpy(bytes_ + sizeof outside, &size, sizeof size);
    bytes_[kLast] = kOutside;
}

}  // namespace vorlen
