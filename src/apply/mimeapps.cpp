#include "apply/mimeapps.h"

#include <algorithm>
#include <vector>

#include "apply/list_file.h"
#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

constexpr std::string_view k_default_header = "[Default Applications]";

// Lines at "\n", a "\r" right before it dropped; a last line without "\n" counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) lines.push_back(take_line(text));
    return lines;
}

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

}  // namespace

std::string rewrite_mimeapps(std::string_view old_text, std::span<const MimePair> pairs) {
    const std::vector<std::string_view> lines = split_lines(old_text);

    // The first [Default Applications] header opens the section; any later header closes it.
    std::size_t begin = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_header(lines[i]) && trim_unicode_space(lines[i]) == k_default_header) {
            begin = i;
            break;
        }
    }
    std::size_t end = begin;
    if (begin < lines.size()) {
        end = begin + 1;
        while (end < lines.size() && !is_header(lines[end])) ++end;
    }

    // The new section: the header, the lines that name none of the pairs' types, then the pairs.
    std::vector<std::string> section;
    section.emplace_back(k_default_header);
    std::vector<std::string_view> keys;  // the keys standing in the new section
    for (std::size_t i = begin + 1; i < end; ++i) {
        std::optional<std::string_view> key = line_key(lines[i]);
        if (key && is_pair_key(*key, pairs)) continue;
        section.emplace_back(lines[i]);
        if (key) keys.push_back(*key);
    }
    for (const MimePair& pair : pairs) {
        if (std::find(keys.begin(), keys.end(), pair.mime_type) != keys.end()) continue;
        section.push_back(pair.mime_type + "=" + pair.desktop_id + ";");
        keys.push_back(pair.mime_type);
    }

    // Everything outside the section stays in place; without a section the new one goes last.
    std::string out;
    out.reserve(old_text.size() + section.size() * 48);
    auto add = [&out](std::string_view line) {
        out.append(line);
        out.push_back('\n');
    };
    const std::size_t before = std::min(begin, lines.size());
    for (std::size_t i = 0; i < before; ++i) add(lines[i]);
    for (const std::string& line : section) add(line);
    for (std::size_t i = end; i < lines.size(); ++i) add(lines[i]);
    return out;
}

MimeWriteResult write_mime_defaults(std::span<const MimePair> pairs) {
    // Read, rewritten and replaced under the lock, so that a writer of other categories at the
    // same time keeps its lines. A file that cannot be read (or is too large) is left alone:
    // its other sections and entries would be lost.
    const ListFileUpdate update =
        update_list_file(join_path(config_home(), "mimeapps.list"),
                         [&pairs](std::string_view old_text) {
                             return rewrite_mimeapps(old_text, pairs);
                         });
    MimeWriteResult result;
    result.path = update.path;
    result.error = update.error;
    result.failed_step = update.failed_step;
    result.written = update.written;
    return result;
}

}  // namespace vorlen
