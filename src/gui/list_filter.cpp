#include "gui/list_filter.h"

#include "catalog/unicode.h"
#include "gui/selector_app.h"

namespace vorlen {
namespace {

bool contains_folded(std::string_view folded_typed, std::string_view text) {
    return !text.empty() && fold_for_filter(text).find(folded_typed) != std::string::npos;
}

bool matches_folded(std::string_view folded_typed, const OptionRow& option) {
    if (folded_typed.empty()) return true;
    return contains_folded(folded_typed, option.name) || contains_folded(folded_typed, option.id) ||
           contains_folded(folded_typed, option.desktop_id);
}

}  // namespace

std::string fold_for_filter(std::string_view text) {
    // Lower-casing first: a capital may lower-case to a letter and a mark ("İ" to "i" and a dot
    // above), which then goes with the other marks.
    return remove_nonspacing_marks(unicode_lower(text));
}

bool option_matches(std::string_view typed, const OptionRow& option) {
    return matches_folded(fold_for_filter(typed), option);
}

std::vector<std::size_t> matching_rows(std::string_view typed, std::span<const OptionRow> options) {
    const std::string folded = fold_for_filter(typed);
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < options.size(); ++row) {
        if (matches_folded(folded, options[row])) rows.push_back(row);
    }
    return rows;
}

}  // namespace vorlen
