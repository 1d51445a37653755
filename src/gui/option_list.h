#pragma once
// The open list of a picker: its entries, the filter typed into it and the keys that work it.
//
// Typed text filters the list (list_filter.h) and is drawn at its top; Backspace edits it; the
// keyboard goes to the first match as the text changes, so Enter picks it; Escape clears the
// text, and with none closes the list (the window routes Escape here, see keyboard.h). Home and
// End go to the first and last entry shown. A list of kLongListOptions or more is as tall as the
// window allows and opens scrolled so that the current entry shows with the ones before it.

#include <cstddef>
#include <span>
#include <string>

namespace vorlen {

struct IconTextures;
struct OptionRow;
struct Palette;

inline constexpr std::size_t kLongListOptions = 40;

// Called right before the picker's combo box: sizes the list it opens.
void size_option_list(std::size_t option_count);

// Called between a picker's BeginCombo and EndCombo: the filter line and the entries, each with
// its program's icon (option_icon.h). Clicking an entry, or Enter, makes its id `pending`.
void draw_option_list(std::span<const OptionRow> options, std::string& pending,
                      const Palette& palette, const IconTextures* icons);

// Whether an open list has filter text, which Escape then clears.
bool list_filter_active();
void clear_list_filter();

// The filter text of the open list; empty when none is open.
const std::string& list_filter_text();

}  // namespace vorlen
