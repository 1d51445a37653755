#pragma once
// The text of one field of a scanned desktop entry, in half the room of a std::string. A scan
// keeps every entry of the desktop, seven texts each, and most of them short: a text of up to
// fifteen bytes is kept inside the sixteen, a longer one in an allocation of its own size. It
// reads as a std::string_view and is always followed by a NUL, as a std::string is.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorlen {

class EntryText {
  public:
    EntryText() noexcept { set_inside_size(0); }
    EntryText(std::string_view text) { assign_new(text); }  // NOLINT: reads as a string does
    EntryText(const std::string& text) : EntryText(std::string_view(text)) {}  // NOLINT
    EntryText(const char* text) : EntryText(std::string_view(text)) {}          // NOLINT
    EntryText(const EntryText& other) : EntryText(other.view()) {}
    EntryText(EntryText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_inside_size(0);
    }
    EntryText& operator=(const EntryText& other) {
        if (this != &other) {
            EntryText copy(other);
            swap(copy);
        }
        return *this;
    }
    EntryText& operator=(EntryText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.set_inside_size(0);
        }
        return *this;
    }
    ~EntryText() { release(); }

    void swap(EntryText& other) noexcept {
        unsigned char held[sizeof bytes_];
        std::memcpy(held, bytes_, sizeof bytes_);
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        std::memcpy(other.bytes_, held, sizeof bytes_);
    }

    [[nodiscard]] const char* data() const noexcept {
        if (!is_outside()) return reinterpret_cast<const char*>(bytes_);
        const char* outside = nullptr;
        std::memcpy(&outside, bytes_, sizeof outside);
        return outside;
    }
    [[nodiscard]] const char* c_str() const noexcept { return data(); }
    [[nodiscard]] std::size_t size() const noexcept {
        if (!is_outside()) return kInsideMost - bytes_[kLast];
        std::uint32_t size = 0;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: reads as a view
    [[nodiscard]] std::string str() const { return std::string(view()); }

    // Every form a text is compared with, so that none of them has two ways to convert.
    friend bool operator==(const EntryText& a, const EntryText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const EntryText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const EntryText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const EntryText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend auto operator<=>(const EntryText& a, const EntryText& b) noexcept {
        return a.view() <=> b.view();
    }

  private:
    // Inside: the bytes, a NUL, and in the last byte how many fewer than fifteen there are, so
    // that a text of fifteen bytes has its NUL there. Outside: the pointer, the size, and kOutside
    // in the last byte, which no count inside can be.
    static constexpr std::size_t kInsideMost = 15;
    static constexpr std::size_t kLast = 15;
    static constexpr unsigned char kOutside = 0x80;

    [[nodiscard]] bool is_outside() const noexcept { return bytes_[kLast] == kOutside; }
    void set_inside_size(std::size_t size) noexcept {
        bytes_[size] = 0;
        bytes_[kLast] = static_cast<unsigned char>(kInsideMost - size);
    }
    void assign_new(std::string_view text);
    void release() noexcept {
        if (is_outside()) delete[] data();
    }

    alignas(char*) unsigned char bytes_[16];
};

static_assert(sizeof(EntryText) == 16);

}  // namespace vorlen
