#pragma once
// A program's icon before its name, in a picker's face and in each entry of its open list: the
// icon's texture when it has arrived, else a neutral placeholder of the same size, so that
// nothing moves when icons arrive.

#include <string_view>

struct ImDrawList;
struct ImVec2;

namespace vorlen {

struct IconTextures;
struct Palette;

// The side of an icon in logical points: the line height of the pickers' text (the 13-point
// body font), so that icons add no height to a face or an entry.
inline constexpr float kOptionIconSize = 13.0f;
// The space between an icon and the name after it.
inline constexpr float kOptionIconGap = 5.0f;

// The placeholder's colour, packed as ImGui draws it.
unsigned int option_icon_placeholder_colour(const Palette& palette);

// Draws the icon with its top-left corner at `at`; returns the width it takes with the gap.
float draw_option_icon(ImDrawList* list, const ImVec2& at, std::string_view icon,
                       const IconTextures* textures, const Palette& palette);

}  // namespace vorlen
