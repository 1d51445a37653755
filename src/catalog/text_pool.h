#pragma once
// Constant tables of texts that hold no address. In a position-independent program, a table of
// string_views in the program's image is relocated at every start: the loader writes each of its
// pointers, which copies the table's pages for every command, whether the command reads them or
// not. A pool keeps the texts one after another in one array of characters and each text by
// where it starts; the string_views are computed when they are asked for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorlen {

template <std::size_t Count, std::size_t Size>
struct TextPool {
    std::array<char, Size> chars{};
    // Text i is chars[starts[i], starts[i + 1]).
    std::array<std::uint32_t, Count + 1> starts{};

    static constexpr std::size_t size() { return Count; }

    constexpr std::string_view operator[](std::size_t i) const {
        return {chars.data() + starts[i], starts[i + 1] - starts[i]};
    }
};

// The number of characters of all the texts together.
consteval std::size_t pooled_size(std::span<const std::string_view> texts) {
    std::size_t size = 0;
    for (const std::string_view text : texts) size += text.size();
    return size;
}

// The pool of the texts, in their order. Size must be pooled_size(texts); Count, their number.
template <std::size_t Size, std::size_t Count>
consteval TextPool<Count, Size> make_text_pool(const std::array<std::string_view, Count>& texts) {
    TextPool<Count, Size> pool;
    std::size_t at = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        pool.starts[i] = static_cast<std::uint32_t>(at);
        for (const char c : texts[i]) pool.chars[at++] = c;
    }
    pool.starts[Count] = static_cast<std::uint32_t>(at);
    return pool;
}

// The texts of a pool as string_views, made at the first call and kept for the process. They
// live on the heap: a table among the program's zero-filled data would spread that data over
// more pages, which the start of every command then touches.
template <const auto& Pool>
std::span<const std::string_view> pooled_views() {
    static const std::vector<std::string_view> views = [] {
        std::vector<std::string_view> made;
        made.reserve(Pool.size());
        for (std::size_t i = 0; i < Pool.size(); ++i) made.push_back(Pool[i]);
        return made;
    }();
    return views;
}

}  // namespace vorlen
