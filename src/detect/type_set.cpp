/*
 * Finds which strings of a small set occur in a ";"-separated value, through an open-addressing
 * hash table with linear probing. Adding a type appends its view and its key under one index and
 * puts index + 1 in a slot; nothing is ever removed, so a probe may stop at the first free slot.
 * Counting cuts the value into pieces with the header's templates, passes each through the same
 * lookup and marks the indices found.
 */
#include "detect/type_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

namespace vorlen {
namespace {

constexpr std::size_t kLengthBits = 64;

std::uint64_t load8(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

}  // namespace

// Bit k stands for at[k] in both branches, so "a;b;" at the start of a block sets bits 1 and 3.
// All sixteen bytes must be readable.
std::uint32_t semicolons_in_block(const char* at) {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(';'))));
#else
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k) {
        if (at[k] == ';') mask |= std::uint32_t{1} << k;
    }
    return mask;
#endif
}

// From 8 to 15 bytes the halves overlap: for 10 bytes, head holds bytes 0 to 7 and tail bytes 2 to
// 9.
inline TypeSet::Key TypeSet::key_of(std::string_view type) {
    Key key;
    if (type.size() >= 8) {
        key.head = load8(type.data());
        key.tail = load8(type.data() + type.size() - 8);
    } else {
        std::memcpy(&key.head, type.data(), type.size());
    }
    return key;
}

inline std::size_t TypeSet::slot_of(const Key& key, std::size_t length) const {
    // An 8-byte type has equal head and tail, which would cancel out without the rotation.
    const std::uint64_t mixed =
        (key.head ^ std::rotl(key.tail, 29) ^ length) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
}

TypeSet::TypeSet(std::span<const std::string_view> types) {
    types_.reserve(types.size());
    keys_.reserve(types.size());
    // Sized once for all of them.
    slots_.assign(std::bit_ceil(4 * types.size() + 4), 0);
    for (const std::string_view type : types) add(type);
}

void TypeSet::rebuild() {
    // The new type is already in types_ here: a fifth one in 16 slots gives 20, rounded up to 32.
    // A default-made set gets its first 4 slots this way.
    slots_.assign(std::bit_ceil(4 * types_.size()), 0);
    for (std::size_t index = 0; index < types_.size(); ++index) {
        std::size_t slot = slot_of(keys_[index], types_[index].size());
        while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = static_cast<std::uint32_t>(index + 1);
    }
}

std::size_t TypeSet::add(std::string_view type) {
    if (type.empty()) return npos;
    if (const std::size_t index = find(type); index != npos) return index;
    types_.push_back(type);
    keys_.push_back(key_of(type));
    if (type.size() < kLengthBits) lengths_ |= std::uint64_t{1} << type.size();
    // The table stays at most a quarter full, so a look-up mostly settles at its first slot.
    if (4 * types_.size() > slots_.size()) {
        rebuild();
    } else {
        std::size_t slot = slot_of(keys_.back(), type.size());
        while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = static_cast<std::uint32_t>(types_.size());
    }
    return types_.size() - 1;
}

std::size_t TypeSet::find(std::string_view type) const {
    // Most declared types have a length that no type of the set has.
    if (type.empty() || slots_.empty()) return npos;
    // Longer types skip this test, since a shift by 64 or more is undefined.
    if (type.size() < kLengthBits && (lengths_ >> type.size() & 1) == 0) return npos;
    const Key key = key_of(type);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = slot_of(key, type.size()); slots_[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t index = slots_[slot] - 1;
        // Zero padding can give types of different lengths the same key, so the length is compared
        // too. For 20 bytes only bytes 8 to 11 are then left to compare.
        if (keys_[index] != key || types_[index].size() != type.size()) continue;
        // The key holds every byte of a type of up to sixteen.
        if (type.size() <= 16 ||
            std::memcmp(types_[index].data() + 8, type.data() + 8, type.size() - 16) == 0) {
            return index;
        }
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
        // Index 70 is bit 6 of word 1.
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
