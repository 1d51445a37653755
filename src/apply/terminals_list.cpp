#include "apply/terminals_list.h"

#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// The desktop id a line names: blanks at the ends trimmed, a ":action" suffix dropped; none for
// a blank line or a comment.
std::string_view named_id(std::string_view line) {
    line = trim_unicode_space(line);
    if (line.empty() || line.front() == '#') return {};
    return line.substr(0, line.find(':'));
}

}  // namespace

std::string terminals_list_path() { return join_path(config_home(), "xdg-terminals.list"); }

std::string rewrite_terminals_list(std::string_view old_text, std::string_view desktop_id) {
    std::string text(desktop_id);
    text.push_back('\n');
    while (!old_text.empty()) {
        const std::string_view line = take_line(old_text);
        if (named_id(line) == desktop_id) continue;
        text.append(line);
        text.push_back('\n');
    }
    return text;
}

ListFileUpdate write_default_terminal(std::string_view desktop_id, bool dry_run) {
    return update_list_file(
        terminals_list_path(),
        [&](std::string_view old_text) { return rewrite_terminals_list(old_text, desktop_id); },
        dry_run);
}

}  // namespace vorlen
