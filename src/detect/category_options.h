#pragma once
// The options of a category beyond its catalogue: every installed program whose desktop entry
// says it opens the category's files, as the desktops' own panels offer them. `list`, `set`,
// `check`, Apply and the window all take them from here, through installed_apps.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "apply/mime_aliases.h"
#include "catalog/category.h"
#include "catalog/lang.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "detect/program_entry.h"

namespace vorlen {

// The id of the program an entry runs, as `set` saves one typed as a desktop id: the last path
// component of the program (a flatpak export's --command= or application id), or the program
// whole when that component is not valid UTF-8. None when the entry starts no program.
[[nodiscard]] std::optional<std::string> entry_program_id(const DesktopEntry& entry);

// Whether the entry says it serves the category: for the terminal, Categories lists
// TerminalEmulator; for the terminal editor, Terminal=true and the category's main type
// declared; for the others, the main type declared, itself or through one of its aliases. The
// launcher has none.
[[nodiscard]] bool entry_serves(const DesktopEntry& entry, Category category,
                                const MimeAliases& aliases);

// The installed programs that serve the category and are none of its catalogue programs, one
// option per program id, sorted by id byte for byte. The entry of each, when several run it, is
// chosen by the rule of the program's entry (program_entry.h), as Apply chooses it; its name is
// the entry's name in the language.
[[nodiscard]] std::vector<InstalledApp> options_beyond_catalog(
    Category category, std::span<const DesktopEntry> entries, const MimeAliases& aliases,
    const TypeDefaults* user_defaults, Lang lang);

// The same for every category at once, in one pass over the entries: the result is indexed by
// category_index. With `setups`, the entry rules' set-ups are shared with other choices made
// over the same entries.
[[nodiscard]] std::array<std::vector<InstalledApp>, kCategoryCount> options_beyond_catalog_of_all(
    std::span<const DesktopEntry> entries, const MimeAliases& aliases,
    const TypeDefaults* user_defaults, Lang lang, EntryChooser::SharedSetups* setups = nullptr);

// The option among them that a typed text designates, compared as catalogue entries are (by
// id, desktop id or shown name, trimmed and lower-cased), or null.
[[nodiscard]] const InstalledApp* find_option(std::span<const InstalledApp> options,
                                              std::string_view typed);

}  // namespace vorlen
