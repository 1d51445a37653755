/*
 * Picks Portuguese or English from the locale variables and hands back the matching text of a
 * pair; the environment is read again at each call and nothing is cached.
 */
#include "catalog/lang.h"

#include <cstdlib>
#include <string>

#include "catalog/unicode.h"

namespace vorlen {

Lang current_lang() {
    // The first variable that is set, valid UTF-8 and not empty decides alone.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view text(value);
        if (!is_valid_utf8(text)) continue;
        const std::string lower = unicode_lower(text);
        // With LC_ALL=C and LANG=pt_BR.UTF-8 the answer is English: LC_ALL is found first, so LANG
        // is not consulted.
        return lower.starts_with("pt") ? Lang::portuguese : Lang::english;
    }
    return Lang::english;
}

std::string_view localized(std::string_view pt, std::string_view en) {
    return current_lang() == Lang::portuguese ? pt : en;
}

std::string_view localized(const TextPair& pair) { return localized(pair.pt, pair.en); }

}  // namespace vorlen
