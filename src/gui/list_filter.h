#pragma once
// The filter of an open list: the text the user types, found without regard to case or accents
// in each option's shown name, id or desktop id.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

struct OptionRow;

// The text as the filter compares it: fully lower-cased ("Алакритти" becomes "алакритти"), then
// without accents and other non-spacing marks ("Éditeur" becomes "editeur").
std::string fold_for_filter(std::string_view text);

// Whether the folded typed text occurs in the folded shown name, id or desktop id of the option.
// An empty text matches every option.
bool option_matches(std::string_view typed, const OptionRow& option);

// The positions of the matching options, in list order.
std::vector<std::size_t> matching_rows(std::string_view typed, std::span<const OptionRow> options);

}  // namespace vorlen
