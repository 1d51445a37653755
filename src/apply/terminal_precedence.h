#pragma once
// Which terminal xdg-terminal-exec starts: the chain of xdg-terminals.list files it reads, in
// order, and the first entry of them that names an installed desktop entry.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "detect/desktop_entry.h"

namespace vorlen {

// The one program that reads the lists; GLib and others start a terminal through it.
inline constexpr std::string_view kTerminalsListReader = "xdg-terminal-exec";

// The files xdg-terminal-exec reads, in order of precedence: in $XDG_CONFIG_HOME, then each
// $XDG_CONFIG_DIRS folder, then $XDG_DATA_HOME/xdg-terminal-exec and each
// $XDG_DATA_DIRS/xdg-terminal-exec, first "{desktop}-xdg-terminals.list" for each name of
// XDG_CURRENT_DESKTOP (lower-cased), then "xdg-terminals.list".
std::vector<std::string> terminals_chain_paths();

// One line of a list: a desktop id, with the desktop action to start when one follows a ":".
struct ListedTerminal {
    std::string desktop_id;
    std::string action;  // empty without one
    bool operator==(const ListedTerminal&) const = default;
};

// The entry a line names: blanks at the ends of the line and around the ":" trimmed; none for a
// blank line, a comment ("#" first) or a line with nothing before its ":".
std::optional<ListedTerminal> parse_terminals_line(std::string_view line);

// "{desktop id}" or "{desktop id}:{action}", as the line would say it.
std::string listed_text(const ListedTerminal& listed);

// One file of the chain: its path and the entries it lists, in order.
struct TerminalsFile {
    std::string path;
    std::vector<ListedTerminal> entries;
};

TerminalsFile parse_terminals_file(std::string path, std::string_view text);

// The terminal xdg-terminal-exec starts, and the file that decides it.
struct EffectiveTerminal {
    ListedTerminal listed;
    std::string path;
    bool operator==(const EffectiveTerminal&) const = default;
};

// The files of a chain, and the desktop ids that exist among the scanned entries.
class TerminalsChain {
  public:
    TerminalsChain(std::vector<TerminalsFile> files, std::span<const DesktopEntry> entries);

    // Reads every file of terminals_chain_paths() that can be read; missing ones are left out.
    static TerminalsChain read(std::span<const DesktopEntry> entries);

    // The first entry, file by file and line by line, that names an installed id; none when no
    // file lists one (xdg-terminal-exec then falls back to a terminal of its own choosing).
    [[nodiscard]] std::optional<EffectiveTerminal> lookup() const;

    [[nodiscard]] bool is_installed_id(std::string_view desktop_id) const;

  private:
    std::vector<TerminalsFile> files_;
    std::unordered_set<std::string> installed_ids_;
};

// Whether the file is read before the user's own list (terminals_list_path()), so that what it
// lists outranks whatever this program writes.
[[nodiscard]] bool comes_before_own_terminals_list(std::string_view path);

}  // namespace vorlen
