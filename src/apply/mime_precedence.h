#pragma once
// Which program the desktop will open for a MIME type: the chain of mimeapps.list files that
// the association rules read, in order, and the first of them that names an installed entry.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "detect/desktop_entry.h"

namespace vorlen {

// The files the desktop reads, in order of precedence: in $XDG_CONFIG_HOME, then each
// $XDG_CONFIG_DIRS folder, then $XDG_DATA_HOME/applications and each
// $XDG_DATA_DIRS/applications, first "{desktop}-mimeapps.list" for each name of
// XDG_CURRENT_DESKTOP (lower-cased), then "mimeapps.list".
std::vector<std::string> mimeapps_chain_paths();

// One file of the chain: its path and the desktop ids its [Default Applications] section gives
// each MIME type, in the order written.
struct DefaultsFile {
    std::string path;
    std::unordered_map<std::string, std::vector<std::string>> defaults;
};

// The [Default Applications] lines of a text: keys and values trimmed, ids separated by ";" with
// empty ones skipped. Like GLib's key files, a later line for the same type, in the same or a
// later section of that name, replaces an earlier one.
DefaultsFile parse_defaults_file(std::string path, std::string_view text);

// What the desktop opens for a type, and the file that decides it.
struct EffectiveDefault {
    std::string desktop_id;
    std::string path;
    bool operator==(const EffectiveDefault&) const = default;
};

// The files of a chain, and the desktop ids that exist among the scanned entries.
class DefaultsChain {
  public:
    DefaultsChain(std::vector<DefaultsFile> files, std::span<const DesktopEntry> entries);

    // Reads every file of mimeapps_chain_paths() that can be read; missing ones are left out.
    static DefaultsChain read(std::span<const DesktopEntry> entries);

    // The first file whose line for the type names an installed id, with the first such id of
    // the line; none when no file does (the desktop then picks among the programs that declare
    // the type).
    [[nodiscard]] std::optional<EffectiveDefault> lookup(std::string_view mime_type) const;

    [[nodiscard]] bool is_installed_id(std::string_view desktop_id) const;

  private:
    std::vector<DefaultsFile> files_;
    std::unordered_set<std::string_view> installed_ids_;
};

}  // namespace vorlen
