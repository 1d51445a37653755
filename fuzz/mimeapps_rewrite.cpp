// The rewrite of mimeapps.list on any old text, with the MIME types of the category the first
// byte picks and some aliases of the shared MIME database: every line whose key is none of the
// rewritten types (nor another name of one) survives, a line keyed by another name of one
// survives or names the written id, every type ends up with a line, and the desktop, which reads
// all [Default Applications] sections as one, finds only the written id for every type.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apply/mime_aliases.h"
#include "apply/mime_precedence.h"
#include "apply/mimeapps.h"
#include "catalog/unicode.h"

namespace {

// Aliases from the shared MIME database: of written types, of types that written aliases name,
// and of types no category writes.
const vorlen::MimeAliases& aliases() {
    static const vorlen::MimeAliases parsed = vorlen::parse_mime_aliases(
        "application/nappdf application/pdf\n"
        "application/x-pdf application/pdf\n"
        "application/x-zip-compressed application/zip\n"
        "application/smil application/smil+xml\n"
        "audio/mp3 audio/mpeg\n"
        "audio/x-mpeg audio/mpeg\n"
        "audio/x-mp3 audio/mpeg\n"
        "image/x-icon image/vnd.microsoft.icon\n"
        "image/ico image/vnd.microsoft.icon\n"
        "text/xml application/xml\n"
        "video/x-ogm video/x-ogm+ogg\n"
        "audio/x-mp3-playlist audio/x-mpegurl\n");
    return parsed;
}

// The lines as the rewrite reads them.
std::map<std::string, int> count_lines(std::string_view text) {
    std::map<std::string, int> counts;
    while (!text.empty()) ++counts[std::string(vorlen::take_line(text))];
    return counts;
}

// The lines as the rewrite writes them: each followed by "\n", whatever it holds.
std::map<std::string, int> count_written_lines(std::string_view text) {
    std::map<std::string, int> counts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) std::abort();  // every line ends in "\n"
        ++counts[std::string(text.substr(start, end - start))];
        start = end + 1;
    }
    return counts;
}

std::optional<std::string_view> key_of(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return vorlen::trim_unicode_space(line.substr(0, eq));
}

bool is_rewritten_key(std::string_view key, const std::vector<vorlen::MimePair>& pairs) {
    for (const auto& pair : pairs) {
        if (pair.mime_type == key) return true;
    }
    return false;
}

// Another name of a written type: the type of the pair and the key are one to the desktop.
bool is_other_name(std::string_view key, const std::vector<vorlen::MimePair>& pairs) {
    const std::string_view canonical = vorlen::canonical_type(aliases(), key);
    for (const auto& pair : pairs) {
        if (vorlen::canonical_type(aliases(), pair.mime_type) == canonical) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto category = vorlen::kAllCategories[data[0] % vorlen::kCategoryCount];
    const std::string_view old_text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<vorlen::MimePair> pairs;
    for (const std::string_view type : vorlen::mime_types(category)) {
        pairs.push_back({std::string(type), "fuzz.desktop"});
    }
    const std::string new_text = vorlen::rewrite_mimeapps(old_text, pairs, aliases());

    const auto before = count_lines(old_text);
    const auto after = count_written_lines(new_text);
    for (const auto& [line, count] : before) {
        const std::optional<std::string_view> key = key_of(line);
        if (key && is_rewritten_key(*key, pairs)) continue;
        if (key && is_other_name(*key, pairs)) {
            // Kept as it was, or rewritten in its place with the written id.
            if (after.find(line) == after.end() &&
                after.find(std::string(*key) + "=fuzz.desktop;") == after.end()) {
                std::abort();
            }
            continue;
        }
        // The section header is written in its plain form.
        if (vorlen::trim_unicode_space(line) == "[Default Applications]") continue;
        const auto found = after.find(line);
        if (found == after.end() || found->second < count) std::abort();
    }
    if (!pairs.empty() && after.find("[Default Applications]") == after.end()) std::abort();

    const vorlen::DefaultsFile read = vorlen::parse_defaults_file("", new_text, aliases());
    for (const auto& pair : pairs) {
        const auto ids = vorlen::file_defaults(read, pair.mime_type, aliases());
        if (ids.empty()) std::abort();
        for (const std::string_view id : ids) {
            if (id != "fuzz.desktop") std::abort();
        }
    }
    return 0;
}
