// The rewrite of mimeapps.list on any old text, with the MIME types of the category the first
// byte picks: every line whose key is none of the rewritten types survives, and every type ends
// up with a line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "apply/mimeapps.h"
#include "catalog/unicode.h"

namespace {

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

bool is_rewritten_key(std::string_view line, const std::vector<vorlen::MimePair>& pairs) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = vorlen::trim_unicode_space(line.substr(0, eq));
    for (const auto& pair : pairs) {
        if (pair.mime_type == key) return true;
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
    const std::string new_text = vorlen::rewrite_mimeapps(old_text, pairs);

    const auto before = count_lines(old_text);
    const auto after = count_written_lines(new_text);
    for (const auto& [line, count] : before) {
        if (is_rewritten_key(line, pairs)) continue;
        // The section header is written in its plain form.
        if (vorlen::trim_unicode_space(line) == "[Default Applications]") continue;
        const auto found = after.find(line);
        if (found == after.end() || found->second < count) std::abort();
    }
    if (!pairs.empty() && after.find("[Default Applications]") == after.end()) std::abort();
    return 0;
}
