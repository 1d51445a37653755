/*
 * Works out which installed program the mimeapps.list files make the default for a MIME type.
 * DefaultsChain::read loads the aliases, parses each readable file in order of precedence and
 * keeps the results with the installed ids; lookup then walks them and stops at the first
 * installed id. Parsing and lookup both go through canonical_type and have to use the same
 * aliases, or a line stored under one name would be missed under another.
 */
#include "apply/mime_precedence.h"

#include "apply/desktop_chain.h"
#include "apply/mimeapps.h"
#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {

std::vector<std::string> mimeapps_chain_paths() {
    std::vector<std::string> folders;
    // The order of these folders decides who wins, since lookup stops at the first match: config
    // folders come before data folders, and the home folder leads in each group.
    folders.push_back(config_home());
    for (std::string& folder : config_dirs()) folders.push_back(std::move(folder));
    folders.push_back(data_home_applications());
    for (std::string& folder : data_dirs_applications()) folders.push_back(std::move(folder));
    return desktop_chain_paths(folders, "mimeapps.list");
}

DefaultsFile parse_defaults_file(std::string path, std::string_view text,
                                 const MimeAliases& aliases) {
    DefaultsFile file{std::move(path), {}};
    // Where each key's line stands (the map's elements do not move): a later line for the key
    // replaces the ids in that place.
    struct Place {
        std::vector<DefaultsLine>* lines;
        std::size_t index;
    };
    std::unordered_map<std::string, Place, TextHash, std::equal_to<>> placed;
    bool in_section = false;
    while (!text.empty()) {
        const std::string_view line = trim_unicode_space(take_line(text));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other header closes the section, and a later one with the right name opens it
            // again.
            in_section = line == kDefaultApplicationsHeader;
            continue;
        }
        if (!in_section) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim_unicode_space(line.substr(0, equals));
        std::string_view value = trim_unicode_space(line.substr(equals + 1));
        std::vector<std::string> ids;
        // Empty pieces are dropped: "a.desktop;;b.desktop;" gives a.desktop and b.desktop. An
        // empty value gives no ids, and still replaces those of an earlier line for the key.
        while (!value.empty()) {
            const std::size_t semicolon = value.find(';');
            const std::string_view id = value.substr(0, semicolon);
            if (!id.empty()) ids.emplace_back(id);
            if (semicolon == std::string_view::npos) break;
            value.remove_prefix(semicolon + 1);
        }
        if (const auto found = placed.find(key); found != placed.end()) {
            (*found->second.lines)[found->second.index].ids = std::move(ids);
            continue;
        }
        // Lines with different keys for one type stay apart under the canonical type, in file
        // order. With audio/mp3 an alias of audio/mpeg, a line for each gives two entries under
        // audio/mpeg, and the ids of the earlier are tried first.
        std::vector<DefaultsLine>& lines = file.defaults[std::string(canonical_type(aliases, key))];
        placed.emplace(std::string(key), Place{&lines, lines.size()});
        lines.push_back(DefaultsLine{std::string(key), std::move(ids)});
    }
    return file;
}

std::vector<std::string_view> file_defaults(const DefaultsFile& file, std::string_view mime_type,
                                            const MimeAliases& aliases) {
    std::vector<std::string_view> ids;
    const auto found = file.defaults.find(canonical_type(aliases, mime_type));
    if (found == file.defaults.end()) return ids;
    for (const DefaultsLine& line : found->second) {
        ids.insert(ids.end(), line.ids.begin(), line.ids.end());
    }
    return ids;
}

DefaultsChain::DefaultsChain(std::vector<DefaultsFile> files, std::span<const DesktopEntry> entries,
                             MimeAliases aliases)
    : files_(std::move(files)), aliases_(std::move(aliases)) {
    for (const DesktopEntry& entry : entries) installed_ids_.insert(entry.desktop_id);
}

DefaultsChain DefaultsChain::read(std::span<const DesktopEntry> entries) {
    MimeAliases aliases = read_mime_aliases();
    std::vector<DefaultsFile> files;
    for (std::string& path : mimeapps_chain_paths()) {
        // A file that can't be read is passed over, and the others keep their order.
        if (std::optional<std::string> text = read_whole_file(path)) {
            files.push_back(parse_defaults_file(std::move(path), *text, aliases));
        }
    }
    return DefaultsChain(std::move(files), entries, std::move(aliases));
}

std::optional<EffectiveDefault> DefaultsChain::lookup(std::string_view mime_type) const {
    const std::string_view canonical = canonical_type(aliases_, mime_type);
    for (const DefaultsFile& file : files_) {
        const auto found = file.defaults.find(canonical);
        if (found == file.defaults.end()) continue;
        for (const DefaultsLine& line : found->second) {
            for (const std::string& id : line.ids) {
                // An id without an installed entry doesn't end the search; the next id, line or
                // file gets its turn.
                if (!is_installed_id(id)) continue;
                // The key is filled in only when it differs from the type asked for, as when a
                // line for audio/mp3 decides audio/mpeg.
                return EffectiveDefault{id, file.path,
                                        line.key == mime_type ? std::string() : line.key};
            }
        }
    }
    return std::nullopt;
}

bool DefaultsChain::is_installed_id(std::string_view desktop_id) const {
    return installed_ids_.contains(desktop_id);
}

}  // namespace vorlen
