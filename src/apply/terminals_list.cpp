/*
 * Puts one terminal at the head of the user's xdg-terminals.list and keeps the other lines in
 * order. rewrite_terminals_list works on text alone, and write_default_terminal runs it through
 * update_list_file.
 */
#include "apply/terminals_list.h"

#include "apply/terminal_precedence.h"
#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {

std::string terminals_list_path() { return join_path(config_home(), "xdg-terminals.list"); }

std::string rewrite_terminals_list(std::string_view old_text, std::string_view desktop_id) {
    std::string text(desktop_id);
    text.push_back('\n');
    while (!old_text.empty()) {
        const std::string_view line = take_line(old_text);
        const std::optional<ListedTerminal> listed = parse_terminals_line(line);
        // The parsed form is compared, so "kitty.desktop :" also counts as a bare repeat of
        // kitty.desktop and goes.
        if (listed && listed->desktop_id == desktop_id && listed->action.empty()) continue;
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
