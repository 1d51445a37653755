#pragma once
// Which programs are installed: PATH lookups and the installed options of a category.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "detect/desktop_entry.h"
#include "detect/program_entry.h"

namespace vorlen {

class PathSearch;

// One installed option of a category.
struct InstalledApp {
    std::string id;
    std::string name;
    std::optional<std::string> desktop_id;
    bool tui = false;
    std::string icon{};  // the Icon value of the option's entry; empty when none

    bool operator==(const InstalledApp&) const = default;
};

// Whether the name is an executable regular file: as a path when it holds "/", else in a PATH
// folder. Only the permission bits are looked at. For one lookup; many go through a PathSearch.
[[nodiscard]] bool is_on_path(std::string_view name);

// The last path component (the last piece between slashes that is neither empty nor "."); none
// when the path ends in ".." or has no such piece.
[[nodiscard]] std::optional<std::string_view> last_path_component(std::string_view path);

// Whether the entry runs the program: its program is the id, or ends in the id as its last
// component.
[[nodiscard]] bool runs_program(const DesktopEntry& entry, std::string_view id);

// The first entry in scan order that runs the program.
[[nodiscard]] const DesktopEntry* find_desktop_entry(std::string_view id,
                                                     std::span<const DesktopEntry> entries);

// The scanned entry of exactly that desktop id, or null.
[[nodiscard]] const DesktopEntry* find_entry_by_desktop_id(std::string_view desktop_id,
                                                           std::span<const DesktopEntry> entries);

// The installed options of a category: its installed catalogue programs sorted by name byte for
// byte (stable), then the installed programs beyond the catalogue that serve it, sorted by id
// (category_options.h). The name, desktop id and icon of each come from the entry of the
// program (program_entry.h), which the user's own associations help choose when they were read;
// the name is the entry's name in the language. The PATH lookups go through `path_search`, or
// through one made for the call when it is null.
[[nodiscard]] std::vector<InstalledApp> installed_apps(Category category,
                                                       std::span<const DesktopEntry> entries,
                                                       const TypeDefaults* user_defaults = nullptr,
                                                       Lang lang = current_lang(),
                                                       PathSearch* path_search = nullptr);

// installed_apps for every category, in the order of kAllCategories, with one pass over the
// entries for all the catalogue programs and one PATH search for all of them.
[[nodiscard]] std::array<std::vector<InstalledApp>, kCategoryCount> installed_apps_of_all(
    std::span<const DesktopEntry> entries, const TypeDefaults* user_defaults = nullptr,
    Lang lang = current_lang(), PathSearch* path_search = nullptr);

// Whether any program of that text is installed: on PATH, or started by a desktop entry.
[[nodiscard]] bool is_installed(std::string_view program, std::span<const DesktopEntry> entries);

}  // namespace vorlen
