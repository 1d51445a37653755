#pragma once
// xdg-terminals.list: the user's terminals in order of preference, which xdg-terminal-exec reads
// to start a terminal (and through it the programs that call it, such as newer GLib releases for
// Terminal=true entries).

#include <string>
#include <string_view>

#include "apply/list_file.h"

namespace vorlen {

// config_home()/xdg-terminals.list
std::string terminals_list_path();

// The id on the first line; every other line naming the same id bare is dropped. Lines that name
// one of its actions ("kitty.desktop:new-window"), comments, blanks and other terminals are kept
// in their order.
std::string rewrite_terminals_list(std::string_view old_text, std::string_view desktop_id);

// Puts the id first in the user's list with the safe replace; an unchanged text is not written,
// and with `dry_run` nothing is.
[[nodiscard]] ListFileUpdate write_default_terminal(std::string_view desktop_id,
                                                    bool dry_run = false);

}  // namespace vorlen
