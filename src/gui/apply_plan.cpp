#include "gui/apply_plan.h"

#include <optional>
#include <string>

#include "apply/apply.h"
#include "apply/effect.h"
#include "apply/mimeapps.h"
#include "catalog/mime_types.h"
#include "detect/installed.h"

namespace vorlen {
namespace {

ApplyDecision decide_mime(Category category, std::string_view choice, bool picked, bool saved,
                          bool in_use, const ApplyContext& context) {
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(category, choice, context.entries, &context.user_defaults);
    // The file manager has associations only when the entry of its program opens folders.
    if (category == Category::file_manager &&
        (!desktop_id || written_types(category, *desktop_id, context.entries).empty())) {
        return ApplyDecision::skip;
    }
    // What the desktop opens now for each type: nothing at all (a fresh desktop), another
    // program for some, or the choice everywhere.
    const EffectReport effect = check_effect(category, desktop_id.value_or(""), context.chain);
    const bool desktop_has_default = effect.unset.size() < association_types(category).size();
    const bool other_default = !effect.overrules.empty();
    bool wanted = picked || !desktop_has_default;
    // A saved choice the desktop does not follow is carried again.
    if (!wanted && saved && !in_use) wanted = !desktop_id || !effect.takes_effect();
    if (!is_installed(choice, context.entries)) return ApplyDecision::not_installed;
    if (wanted) return ApplyDecision::write;
    return other_default ? ApplyDecision::kept_desktop : ApplyDecision::skip;
}

// The terminal list is written only for the user's own choice: with none saved, a list that
// names another terminal (or no list at all) is the desktop's business.
ApplyDecision decide_terminal(std::string_view choice, bool picked, bool saved,
                              const ApplyContext& context) {
    if (picked) return ApplyDecision::write;
    const std::optional<EffectiveTerminal> started = context.terminals.lookup();
    std::optional<std::string> listed;
    if (started) listed = started->listed.desktop_id;
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(Category::terminal, choice, context.entries, &context.user_defaults);
    if (listed && desktop_id && *listed == *desktop_id) return ApplyDecision::skip;
    if (saved) return ApplyDecision::write;
    return listed ? ApplyDecision::kept_desktop : ApplyDecision::skip;
}

}  // namespace

ApplyDecision decide_apply(Category category, std::string_view choice, bool picked, bool saved,
                           const ApplyContext& context, bool in_use) {
    if (choice.empty()) return ApplyDecision::skip;
    if (has_mime_types(category) || category == Category::file_manager) {
        return decide_mime(category, choice, picked, saved, in_use, context);
    }
    if (category == Category::terminal) return decide_terminal(choice, picked, saved, context);
    return ApplyDecision::skip;
}

}  // namespace vorlen
