#pragma once
// The interface language and the choice between the Portuguese and English text of a pair.

#include <string_view>

namespace vorlen {

enum class Lang { portuguese, english };

// A translated text: Portuguese first, English second.
struct TextPair {
    std::string_view pt;
    std::string_view en;
};

// The language in force: the first of LC_ALL, LC_MESSAGES, LANG, LANGUAGE that is set, valid
// UTF-8 and not empty decides; Portuguese when its lower-cased value starts with "pt".
Lang current_lang();

std::string_view localized(std::string_view pt, std::string_view en);
std::string_view localized(const TextPair& pair);
// The pair's text in a language already settled, for a command that shows many.
constexpr std::string_view localized(const TextPair& pair, Lang lang) {
    return lang == Lang::portuguese ? pair.pt : pair.en;
}

}  // namespace vorlen
