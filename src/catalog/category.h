#pragma once
// The eleven categories and the built-in catalogue of known programs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalog/lang.h"

namespace vorlen {

enum class Category : std::uint8_t {
    terminal,
    file_manager,
    text_editor,
    terminal_editor,
    browser,
    image_viewer,
    pdf_viewer,
    video_player,
    audio_player,
    archive,
    launcher,
};

inline constexpr std::size_t kCategoryCount = 11;

// Every category in the order of every listing and of the keys in defaults.json.
inline constexpr std::array<Category, kCategoryCount> kAllCategories = {
    Category::terminal,     Category::file_manager, Category::text_editor,
    Category::terminal_editor, Category::browser,   Category::image_viewer,
    Category::pdf_viewer,   Category::video_player, Category::audio_player,
    Category::archive,      Category::launcher,
};

inline constexpr std::size_t category_index(Category category) {
    return static_cast<std::size_t>(category);
}

// The keys joined by ", " in category order.
inline constexpr std::string_view kCategoryKeyList =
    "terminal, file_manager, text_editor, terminal_editor, browser, image_viewer, pdf_viewer, "
    "video_player, audio_player, archive, launcher";

// One known program. Constant data; callers hold references to the catalogue's own entries.
struct CatalogEntry {
    std::string_view id;
    std::string_view name;
    std::string_view desktop_id;  // empty when the catalogue knows none
    bool tui = false;             // runs inside a terminal
};

std::string_view category_key(Category category);

// The category whose key equals the text byte for byte; no trimming, folding or aliases.
std::optional<Category> parse_category(std::string_view text);

std::string_view category_label(Category category, Lang lang);

// The program a category falls back to without a saved choice; empty for the browser.
std::string_view builtin_default(Category category);

std::span<const CatalogEntry> catalog_entries(Category category);

// The entry of the category that a typed text designates (trimmed, lower-cased, matched by id,
// display name or desktop id), or nullptr.
const CatalogEntry* find_catalog_entry(Category category, std::string_view text);

// A typed program text as it is compared with ids and names: trimmed and lower-cased.
std::string typed_needle(std::string_view text);

// Whether a needle of typed_needle designates the program of that id, display name and desktop
// id (empty: none), as find_catalog_entry matches them: the id and the desktop id, with or
// without ".desktop", with the letters A to Z in either case; the name lower-cased.
bool needle_designates(std::string_view needle, std::string_view id, std::string_view name,
                       std::string_view desktop_id);

}  // namespace vorlen
