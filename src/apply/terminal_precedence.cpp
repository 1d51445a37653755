/*
 * Works out which terminal xdg-terminal-exec would start by following its search order.
 * terminals_chain_paths gives the candidate files, read parses those it can open, and lookup walks
 * their entries in that order. A chain keeps what was read when it was built, so a later change to
 * a list shows only in a new one. comes_before_own_terminals_list uses the same path order without
 * opening a file.
 */
#include "apply/terminal_precedence.h"

#include "apply/desktop_chain.h"
#include "apply/terminals_list.h"
#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {

std::vector<std::string> terminals_chain_paths() {
    std::vector<std::string> folders;
    folders.push_back(config_home());
    for (std::string& folder : config_dirs()) folders.push_back(std::move(folder));
    folders.push_back(join_path(data_home(), "xdg-terminal-exec"));
    for (const std::string& folder : data_dirs()) {
        folders.push_back(join_path(folder, "xdg-terminal-exec"));
    }
    return desktop_chain_paths(folders, "xdg-terminals.list");
}

std::optional<ListedTerminal> parse_terminals_line(std::string_view line) {
    line = trim_unicode_space(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    const std::size_t colon = line.find(':');
    // Without a ":" colon is npos, and substr then takes the whole line, so a bare id needs no
    // case of its own.
    const std::string_view id = trim_unicode_space(line.substr(0, colon));
    if (id.empty()) return std::nullopt;
    ListedTerminal listed{std::string(id), {}};
    if (colon != std::string_view::npos) {
        listed.action = std::string(trim_unicode_space(line.substr(colon + 1)));
    }
    return listed;
}

std::string listed_text(const ListedTerminal& listed) {
    return listed.action.empty() ? listed.desktop_id : listed.desktop_id + ":" + listed.action;
}

TerminalsFile parse_terminals_file(std::string path, std::string_view text) {
    TerminalsFile file{std::move(path), {}};
    while (!text.empty()) {
        // take_line also moves text past the line it returns, which is what ends the loop.
        if (std::optional<ListedTerminal> listed = parse_terminals_line(take_line(text))) {
            file.entries.push_back(std::move(*listed));
        }
    }
    return file;
}

TerminalsChain::TerminalsChain(std::vector<TerminalsFile> files,
                               std::span<const DesktopEntry> entries)
    : files_(std::move(files)) {
    // The set holds its own copies of the ids, so the chain does not need the entries once it is
    // built.
    for (const DesktopEntry& entry : entries) installed_ids_.insert(entry.desktop_id.str());
}

TerminalsChain TerminalsChain::read(std::span<const DesktopEntry> entries) {
    std::vector<TerminalsFile> files;
    for (std::string& path : terminals_chain_paths()) {
        if (std::optional<std::string> text = read_whole_file(path)) {
            files.push_back(parse_terminals_file(std::move(path), *text));
        }
    }
    return TerminalsChain(std::move(files), entries);
}

std::optional<EffectiveTerminal> TerminalsChain::lookup() const {
    for (const TerminalsFile& file : files_) {
        for (const ListedTerminal& listed : file.entries) {
            // An id that is not installed is passed over and the search goes on, to the next line
            // and then the next file. The action plays no part in the choice.
            if (is_installed_id(listed.desktop_id)) return EffectiveTerminal{listed, file.path};
        }
    }
    return std::nullopt;
}

bool TerminalsChain::is_installed_id(std::string_view desktop_id) const {
    return installed_ids_.contains(std::string(desktop_id));
}

bool comes_before_own_terminals_list(std::string_view path) {
    const std::string own = terminals_list_path();
    for (const std::string& listed : terminals_chain_paths()) {
        // The own list is tested first, so its own path gives false, as does a path after it or
        // outside the chain.
        if (listed == own) return false;
        if (listed == path) return true;
    }
    return false;
}

}  // namespace vorlen
