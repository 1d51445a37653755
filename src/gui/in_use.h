#pragma once
// What the desktop opens now, as the window shows it: for each of the seven categories with
// MIME associations and for the file manager (folders), the program behind its main type
// (mime_types.h) and the option of the category whose entry that is.
// A picker with no saved choice starts there; a picker whose choice the desktop does not follow
// says what opens instead.

#include <span>
#include <string>
#include <string_view>

#include "apply/mime_precedence.h"
#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "detect/program_entry.h"
#include "state/app_state.h"

namespace vorlen {

struct InUse {
    std::string desktop_id;  // what the desktop opens for the main type; empty when nothing does
    std::string path;        // the file that decides it
    std::string name;        // the program's shown name
    std::string option_id;   // the category's option whose entry that is; empty when none is
    bool operator==(const InUse&) const = default;
};

// Asks the chain what opens the category's main type; `installed` are the category's options.
[[nodiscard]] InUse program_in_use(Category category, std::span<const InstalledApp> installed,
                                   std::span<const DesktopEntry> entries,
                                   const DefaultsChain& chain);

// The choice a picker starts at: the saved choice; without one, the option the desktop opens
// now; without that, the built-in default. The browser's built-in default, the empty choice,
// already leaves the browser to the desktop (its system-default row names the program).
[[nodiscard]] std::string starting_choice(Category category, const AppState& saved,
                                          const InUse& in_use);

// "opens {name} instead ({file})" when the choice is not the program the desktop opens for the
// main type, {file} being the file name of the file that decides; empty when it is, when nothing
// opens the type, and for the empty choice. In the current language.
[[nodiscard]] std::string opens_instead_text(Category category, std::string_view choice,
                                             const InUse& in_use,
                                             std::span<const DesktopEntry> entries,
                                             const TypeDefaults& user_defaults);

// The mark of the option in use: "in use" / "em uso".
[[nodiscard]] std::string_view in_use_mark();

}  // namespace vorlen
