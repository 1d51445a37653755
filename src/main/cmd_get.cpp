// get: the effective default of one category, or of all of them.

#include <ostream>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "main/cli.h"
#include "main/commands.h"
#include "state/app_state.h"

namespace vorlen {

int cmd_get(std::span<const std::string> words, std::ostream& out, std::ostream& err) {
    if (words.empty()) {
        const AppState state = AppState::load();
        for (Category category : kAllCategories) {
            out << category_key(category) << '=' << state.effective(category) << '\n';
        }
        return 0;
    }

    const std::string& word = words.front();
    const std::optional<Category> category = parse_category(word);
    if (!category) {
        write_unknown_category(err, word);
        return 2;
    }
    // Printed as stored, untrimmed; empty only for a browser with nothing saved.
    const std::string value = AppState::load().effective(*category);
    if (value.empty()) {
        err << kProgramName << ": " << localized(msg::no_default_set) << " '" << word << "' ("
            << localized(msg::falls_back_to_xdg) << ")\n";
        return 1;
    }
    out << value << '\n';
    return 0;
}

}  // namespace vorlen
