#include "apply/mime_aliases.h"

#include <optional>

#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// The data folder whose applications folder the folder functions give: they join
// "applications" onto it.
std::string data_folder(std::string applications_folder) {
    constexpr std::string_view k_applications = "applications";
    if (std::string_view(applications_folder).ends_with(k_applications)) {
        applications_folder.resize(applications_folder.size() - k_applications.size());
    }
    return applications_folder;
}

}  // namespace

MimeAliases parse_mime_aliases(std::string_view text) {
    MimeAliases aliases;
    while (!text.empty()) {
        const std::string_view line = take_line(text);
        if (line.empty() || line.front() == '#') continue;
        // The shared MIME database writes "alias canonical" with one space; GLib splits at the
        // first space and takes the rest as the type, so a line with more blanks names no type
        // that a mimeapps.list key can match.
        const std::size_t space = line.find(' ');
        if (space == 0 || space == std::string_view::npos) continue;
        const std::string_view alias = line.substr(0, space);
        const std::string_view canonical = line.substr(space + 1);
        if (canonical.empty() || canonical.find_first_of(" \t") != std::string_view::npos ||
            alias.find('\t') != std::string_view::npos) {
            continue;
        }
        aliases.canonical.try_emplace(std::string(alias), canonical);
    }
    return aliases;
}

std::vector<std::string> mime_aliases_paths() {
    std::vector<std::string> paths;
    paths.push_back(join_path(data_folder(data_home_applications()), "mime/aliases"));
    for (std::string& folder : data_dirs_applications()) {
        paths.push_back(join_path(data_folder(std::move(folder)), "mime/aliases"));
    }
    return paths;
}

MimeAliases read_mime_aliases() {
    MimeAliases aliases;
    for (const std::string& path : mime_aliases_paths()) {
        const std::optional<std::string> text = read_whole_file(path, nullptr, kMaxSmallFileSize);
        if (!text) continue;
        MimeAliases more = parse_mime_aliases(*text);
        for (auto& [alias, canonical] : more.canonical) {
            aliases.canonical.try_emplace(alias, std::move(canonical));
        }
    }
    return aliases;
}

std::string_view canonical_type(const MimeAliases& aliases, std::string_view mime_type) {
    const auto found = aliases.canonical.find(mime_type);
    return found == aliases.canonical.end() ? mime_type : std::string_view(found->second);
}

}  // namespace vorlen
