#pragma once
// Which categories the window's Apply writes. A user's working association is theirs: Apply
// writes a category only when the user picked something new for it, when their saved choice is
// not what the desktop opens, or when the desktop has no default for it at all.

#include <span>
#include <string_view>

#include "apply/mime_precedence.h"
#include "apply/terminal_precedence.h"
#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "detect/program_entry.h"

namespace vorlen {

enum class ApplyDecision {
    skip,           // nothing to carry to the desktop files (or nothing to say)
    write,          // apply the choice
    not_installed,  // it would be written, but its program is not installed
    kept_desktop,   // left alone: the desktop already opens another program for it
};

// What the desktop decides for a category now, as Apply sees it before writing.
struct ApplyContext {
    std::span<const DesktopEntry> entries;
    const DefaultsChain& chain;
    const TerminalsChain& terminals;
    const TypeDefaults& user_defaults;  // the user's own mimeapps.list, as read_own_defaults
};

// `choice` is the category's effective pick; `picked` says it differs from what was applied
// when the window opened or at the last Apply (or an earlier Apply could not save it);
// `saved` says defaults.json holds a choice for the category; `in_use` says the picker started
// at the program the desktop opens now, with no saved choice asking for it: such a pick, left
// as it was, is the desktop's own and is never written.
[[nodiscard]] ApplyDecision decide_apply(Category category, std::string_view choice, bool picked,
                                         bool saved, const ApplyContext& context,
                                         bool in_use = false);

}  // namespace vorlen
