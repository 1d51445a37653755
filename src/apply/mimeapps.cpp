#include "apply/mimeapps.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "apply/list_file.h"
#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

bool is_header(std::string_view line) {
    std::string_view trimmed = trim_unicode_space(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

// The key of an association line: the text before the first "=", trimmed; none without "=".
std::optional<std::string_view> line_key(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim_unicode_space(line.substr(0, eq));
}

bool is_pair_key(std::string_view key, std::span<const MimePair> pairs) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [key](const MimePair& pair) { return pair.mime_type == key; });
}

// The value of an association line names the desktop id and nothing else.
bool names_only(std::string_view line, std::string_view desktop_id) {
    std::string_view value = trim_unicode_space(line.substr(line.find('=') + 1));
    bool named = false;
    while (!value.empty()) {
        const std::size_t semicolon = value.find(';');
        const std::string_view id = value.substr(0, semicolon);
        if (!id.empty()) {
            if (id != desktop_id) return false;
            named = true;
        }
        if (semicolon == std::string_view::npos) break;
        value.remove_prefix(semicolon + 1);
    }
    return named;
}

// The desktop id of each pair's type under its canonical name, the first pair's for a type named
// twice.
using CanonicalIds = std::unordered_map<std::string_view, std::string_view>;

CanonicalIds canonical_ids(std::span<const MimePair> pairs, const MimeAliases& aliases) {
    CanonicalIds ids;
    if (aliases.canonical.empty()) return ids;
    for (const MimePair& pair : pairs) {
        ids.try_emplace(canonical_type(aliases, pair.mime_type), pair.desktop_id);
    }
    return ids;
}

}  // namespace

std::string rewrite_mimeapps(std::string_view old_text, std::span<const MimePair> pairs,
                             const MimeAliases& aliases) {
    const CanonicalIds pair_ids = canonical_ids(pairs, aliases);
    std::string out;
    out.reserve(old_text.size() + pairs.size() * 48);
    auto add = [&out](std::string_view line) {
        out.append(line);
        out.push_back('\n');
    };
    std::vector<std::string_view> keys;  // the keys standing in the first section
    auto add_pairs = [&add, &keys, pairs] {
        for (const MimePair& pair : pairs) {
            if (std::find(keys.begin(), keys.end(), pair.mime_type) != keys.end()) continue;
            add(pair.mime_type + "=" + pair.desktop_id + ";");
            keys.push_back(pair.mime_type);
        }
    };

    // The desktop reads every section of that name as one, a later line of a key winning, so
    // the pairs' types leave them all; their lines go at the end of the first one. Any other
    // header closes a section.
    enum class Section { other, first, later };
    Section section = Section::other;
    bool seen_first = false;
    for (std::string_view text = old_text; !text.empty();) {
        const std::string_view line = take_line(text);
        if (is_header(line)) {
            if (section == Section::first) add_pairs();
            section = Section::other;
            if (trim_unicode_space(line) == kDefaultApplicationsHeader) {
                section = seen_first ? Section::later : Section::first;
                // The first header is written in its plain form.
                add(seen_first ? line : kDefaultApplicationsHeader);
                seen_first = true;
                continue;
            }
            add(line);
            continue;
        }
        const std::optional<std::string_view> key =
            section == Section::other ? std::nullopt : line_key(line);
        if (!key) {
            add(line);
            continue;
        }
        if (is_pair_key(*key, pairs)) continue;
        if (section == Section::first) keys.push_back(*key);
        // A line that names a pair's type by another name now gives it the pair's id.
        if (const auto same_type = pair_ids.find(canonical_type(aliases, *key));
            same_type != pair_ids.end() && !names_only(line, same_type->second)) {
            add(std::string(*key) + "=" + std::string(same_type->second) + ";");
            continue;
        }
        add(line);
    }
    if (section == Section::first) add_pairs();
    // Without a section the new one goes last.
    if (!seen_first) {
        add(kDefaultApplicationsHeader);
        add_pairs();
    }
    return out;
}

std::string own_mimeapps_path() { return join_path(config_home(), "mimeapps.list"); }

FileUpdate lock_mimeapps(FileLock& lock) {
    // A folder that cannot be created shows up as the error of taking the lock.
    (void)create_folders(config_home());
    return lock.take(own_mimeapps_path());
}

MimeWriteResult write_mime_defaults(std::span<const MimePair> pairs) {
    // Read, rewritten and replaced under the lock, so that a writer of other categories at the
    // same time keeps its lines. A file that cannot be read (or is too large) is left alone:
    // its other sections and entries would be lost.
    const MimeAliases aliases = read_mime_aliases();
    const ListFileUpdate update = update_list_file(
        own_mimeapps_path(), [&pairs, &aliases](std::string_view old_text) {
            return rewrite_mimeapps(old_text, pairs, aliases);
        });
    MimeWriteResult result;
    result.path = update.path;
    result.error = update.error;
    result.failed_step = update.failed_step;
    result.written = update.written;
    return result;
}

}  // namespace vorlen
