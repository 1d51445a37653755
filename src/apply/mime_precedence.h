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

#include "apply/mime_aliases.h"
#include "detect/desktop_entry.h"

namespace vorlen {

// The files the desktop reads, in order of precedence: in $XDG_CONFIG_HOME, then each
// $XDG_CONFIG_DIRS folder, then $XDG_DATA_HOME/applications and each
// $XDG_DATA_DIRS/applications, first "{desktop}-mimeapps.list" for each name of
// XDG_CURRENT_DESKTOP (lower-cased), then "mimeapps.list".
std::vector<std::string> mimeapps_chain_paths();

// One key of a [Default Applications] section and the desktop ids its last line gives it.
struct DefaultsLine {
    std::string key;
    std::vector<std::string> ids;
    bool operator==(const DefaultsLine&) const = default;
};

// One file of the chain: its path and, for each MIME type under its canonical name, the keys
// that name it (the type itself or an alias), in the order of each key's first line. The desktop
// tries their ids in that order.
struct DefaultsFile {
    using Defaults =
        std::unordered_map<std::string, std::vector<DefaultsLine>, TextHash, std::equal_to<>>;
    std::string path;
    Defaults defaults;
};

// The [Default Applications] lines of a text: keys and values trimmed, ids separated by ";" with
// empty ones skipped. Like GLib's key files, a later line for the same key, in the same or a
// later section of that name, gives it its ids but keeps the place of its first line; like
// GLib's association rules, a key that is an alias stands for its canonical type.
DefaultsFile parse_defaults_file(std::string path, std::string_view text,
                                 const MimeAliases& aliases = {});

// The desktop ids a file gives a type, by its own name and its aliases, in the order the desktop
// tries them (an id may come twice).
std::vector<std::string_view> file_defaults(const DefaultsFile& file, std::string_view mime_type,
                                            const MimeAliases& aliases);

// What the desktop opens for a type, and the file that decides it.
struct EffectiveDefault {
    std::string desktop_id;
    std::string path;
    // The key of the deciding line when it is another name of the type looked up (an alias, or
    // the canonical name of an alias); empty when the line names the type itself.
    std::string key;
    bool operator==(const EffectiveDefault&) const = default;
};

// The files of a chain, and the desktop ids that exist among the scanned entries.
class DefaultsChain {
  public:
    // The files must have been parsed with the same aliases.
    DefaultsChain(std::vector<DefaultsFile> files, std::span<const DesktopEntry> entries,
                  MimeAliases aliases = {});

    // Reads every file of mimeapps_chain_paths() that can be read, with the aliases of the
    // shared MIME database; missing ones are left out.
    static DefaultsChain read(std::span<const DesktopEntry> entries);

    // The first file whose lines for the type (by its name or an alias) name an installed id,
    // with the first such id; none when no file does (the desktop then picks among the programs
    // that declare the type).
    [[nodiscard]] std::optional<EffectiveDefault> lookup(std::string_view mime_type) const;

    [[nodiscard]] bool is_installed_id(std::string_view desktop_id) const;

  private:
    std::vector<DefaultsFile> files_;
    MimeAliases aliases_;
    std::unordered_set<std::string_view> installed_ids_;
};

}  // namespace vorlen
