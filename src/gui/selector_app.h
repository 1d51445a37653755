#pragma once
// The selector window's model: option lists, pending and applied choices, Rebuild and Apply.
// Nothing here depends on the GUI toolkit.

#include <array>
#include <string>
#include <vector>

#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "gui/in_use.h"
#include "state/app_state.h"
#include "theme/theme.h"

namespace vorlen {

// One entry of a picker.
struct OptionRow {
    std::string id;     // empty only for the browser's system-default row
    std::string label;  // built in the language of the rebuild
    std::string icon{};  // the Icon value of the option's desktop entry; empty when it has none
    // What the list's filter looks in besides the id: the program's shown name and the desktop
    // id of its entry (empty when it has none).
    std::string name{};
    std::string desktop_id{};
    // Rows are the same when they offer the same id under the same label; the icon and the
    // filter's texts come from the same entry.
    bool operator==(const OptionRow& other) const { return id == other.id && label == other.label; }
};

template <typename T>
using PerCategory = std::array<T, kCategoryCount>;

struct SelectorApp {
    std::vector<DesktopEntry> entries;
    std::string status_text;
    bool status_is_error = false;
    ThemeState theme;
    AppState saved;
    PerCategory<std::string> applied;
    PerCategory<std::string> pending;
    PerCategory<std::vector<OptionRow>> options;
    // What the desktop opens now for each category, read by each rebuild and after each Apply.
    PerCategory<InUse> in_use;
    // The muted line under a picker whose recorded choice the desktop does not follow; empty
    // when there is none.
    PerCategory<std::string> opens_instead;
    // Categories that Apply changed in `saved` but could not write yet.
    PerCategory<bool> unsaved{};
    bool show_all = false;

    // Loads the saved defaults and the theme, then rebuilds.
    static SelectorApp create();
    // The same with a theme already loaded (tests pass one built from their own folders).
    static SelectorApp create(ThemeState theme);

    void rebuild();
    void apply_choices();
    std::string selected_text(Category category) const;
    // The icon of the row the picker's face shows; empty when no row shows the choice.
    std::string selected_icon(Category category) const;
};

}  // namespace vorlen
