// get: the effective default of one category, or of all of them.

#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "state/app_state.h"

namespace vorlen {

// Answers a query for effective defaults in two steps: get_text loads the saved state and builds
// the texts and exit status without touching a stream, then cmd_get writes both texts and returns
// that status. An unknown category is refused before the state is loaded.
CommandText get_text(std::span<const std::string> words) {
    CommandText result;
    if (words.empty()) {
        const AppState state = AppState::load();
        for (Category category : kAllCategories) {
            // A category with an empty default still gets its line, the key and "=" alone; here
            // that is no error, unlike in the query for one category.
            result.out.append(category_key(category)).append("=");
            result.out.append(state.effective(category)).append("\n");
        }
        return result;
    }

    const std::string& word = words.front();
    const std::optional<Category> category = parse_category(word);
    if (!category) {
        result.err = unknown_category_text(word);
        result.status = 2;
        return result;
    }
    // Printed as stored, untrimmed; empty only for a browser with nothing saved.
    const std::string value = AppState::load().effective(*category);
    // Status 1 sets a valid category without a default apart from an unknown word, which gives 2.
    if (value.empty()) {
        result.err.append(kProgramName).append(": ").append(localized(msg::no_default_set));
        result.err.append(" '").append(word).append("' (");
        result.err.append(localized(msg::falls_back_to_xdg)).append(")\n");
        result.status = 1;
        return result;
    }
    result.out.append(value).append("\n");
    return result;
}

int cmd_get(std::span<const std::string> words, TextOut& out, TextOut& err) {
    const CommandText result = get_text(words);
    out << result.out;
    err << result.err;
    return result.status;
}

}  // namespace vorlen
