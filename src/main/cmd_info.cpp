// The commands that print fixed information: categories, version and help.

#include "catalog/category.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "paths/paths.h"

namespace vorlen {

// Prints texts that depend on no saved choice, so each command ignores the words after it, leaves
// the diagnostic stream unused and returns 0.
int cmd_categories(std::span<const std::string>, TextOut& out, TextOut&) {
    for (Category category : kAllCategories) out << category_key(category) << '\n';
    return 0;
}

int cmd_version(std::span<const std::string>, TextOut& out, TextOut&) {
    out << kProgramName << ' ' << kVersion << '\n';
    return 0;
}

int cmd_help(std::span<const std::string>, std::string_view invoked, TextOut& out, TextOut&) {
    // The usage part ends in a newline, so the note follows without a separator.
    out << short_help_text(invoked) << help_note_text(defaults_json_path());
    return 0;
}

}  // namespace vorlen
