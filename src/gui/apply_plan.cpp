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
                          const ApplyContext& context) {
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(category, choice, context.entries, &context.user_defaults);
    // The file manager has associations only when the entry of its program opens folders.
    if (category == Category::file_manager &&
        (!desktop_id || written_types(category, *desktop_id, context.entries).empty())) {
        return ApplyDecision::skip;
    }
    // Whether some file already opens another program for a type of the category.
    bool desktop_has_default = false;
    bool other_default = false;
    for (std::string_view mime_type : association_types(category)) {
        const std::optional<EffectiveDefault> opened = context.chain.lookup(mime_type);
        if (!opened) continue;
        desktop_has_default = true;
        if (!desktop_id || opened->desktop_id != *desktop_id) other_default = true;
    }
    bool wanted = picked || !desktop_has_default;
    if (!wanted && saved) {
        // A saved choice the desktop does not follow is carried again.
        wanted = !desktop_id || !check_effect(category, *desktop_id, context.chain).takes_effect();
    }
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
                           const ApplyContext& context) {
    if (choice.empty()) return ApplyDecision::skip;
    if (has_mime_types(category) || category == Category::file_manager) {
        return decide_mime(category, choice, picked, saved, context);
    }
    if (category == Category::terminal) return decide_terminal(choice, picked, saved, context);
    return ApplyDecision::skip;
}

}  // namespace vorlen
