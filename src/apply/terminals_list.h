#pragma once
// xdg-terminals.list: the user's terminals in order of preference, which programs outside this
// desktop read to start a terminal (GLib for Terminal=true entries, among others).

#include <string>
#include <string_view>

#include "apply/list_file.h"

namespace vorlen {

// config_home()/xdg-terminals.list
std::string terminals_list_path();

// The id on the first line; every other line naming the same id (bare or with a ":action"
// suffix) is dropped, every other line (comments, blanks, other terminals) kept in its order.
std::string rewrite_terminals_list(std::string_view old_text, std::string_view desktop_id);

// Puts the id first in the user's list with the safe replace; an unchanged text is not written,
// and with `dry_run` nothing is.
[[nodiscard]] ListFileUpdate write_default_terminal(std::string_view desktop_id,
                                                    bool dry_run = false);

}  // namespace vorlen
