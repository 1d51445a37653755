#pragma once
// The selector window's model: option lists, pending and applied choices, Rebuild and Apply.
// Nothing here depends on the GUI toolkit.

#include <array>
#include <functional>
#include <optional>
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

// What an Apply run elsewhere tells its owner, and how the owner stops it early. Both may be
// left empty: Apply then runs to its end and says nothing on the way.
struct ApplyProgress {
    // Called before the desktop files of a category are written and its programs run.
    std::function<void(Category)> category_started;
    // Asked before each category: true skips the categories not started yet.
    std::function<bool()> stop;
};

// The status message while an Apply runs: "Applying…", then the shown label of the category
// whose files and programs are being written or run.
std::string applying_text(std::optional<Category> category);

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
    // Categories whose choice the last Apply saved but could not carry to the desktop.
    PerCategory<bool> not_applied{};
    // The pickers as they stood when Apply set the status message: a pick since then means the
    // message no longer describes the window. None for a message set otherwise.
    std::optional<PerCategory<std::string>> status_picks;
    bool show_all = false;
    // Set by the window: a click on Apply then only asks for it (`apply_requested`), and the
    // window runs it off the drawing thread.
    bool apply_elsewhere = false;
    bool apply_requested = false;
    // While an Apply runs elsewhere: the buttons and the pickers take no input.
    bool applying = false;

    // Loads the saved defaults and the theme, then rebuilds.
    static SelectorApp create();
    // The same with a theme already loaded (tests pass one built from their own folders).
    static SelectorApp create(ThemeState theme);

    void rebuild();
    void apply_choices(const ApplyProgress& progress = {});
    // Takes what an Apply run on a copy of this record decided and found: the saved state, the
    // choices, the option lists, what the desktop opens and the status message. The theme and
    // the window's own flags stay.
    void take_applied(SelectorApp&& done);
    // True when the status message was set for other picks than those the pickers show.
    bool status_outdated() const;
    // Sets the status message for the pickers as they stand.
    void set_status(std::string text, bool is_error);
    std::string selected_text(Category category) const;
    // The icon of the row the picker's face shows; empty when no row shows the choice.
    std::string selected_icon(Category category) const;
};

}  // namespace vorlen
