#pragma once
// The selector's one screen, drawn anew every frame with Dear ImGui.
//
// How the screen's parts map onto ImGui: the top, bottom and central panels are fixed,
// undecorated ImGui windows laid over the viewport with the ids `header`, `status` and
// `central`; the scroll area is a child region that scrolls vertically; the grid
// `category_grid` is a two-column table; the pickers are combo boxes whose ids are the category
// keys, listing selectable entries.

struct ImFontAtlas;

namespace vorlen {

struct Palette;
struct SelectorApp;
struct ScreenFonts;

// Sizes of the screen, in logical points.
inline constexpr float kButtonHeight = 26.0f;
inline constexpr float kSecondaryButtonWidth = 96.0f;
inline constexpr float kPrimaryButtonWidth = 110.0f;
inline constexpr float kButtonRounding = 6.0f;
inline constexpr float kCategoryLineHeight = 24.0f;
inline constexpr float kGridMinColumnWidth = 220.0f;
inline constexpr float kGridSpacingX = 6.0f;
inline constexpr float kGridSpacingY = 4.0f;
inline constexpr float kPickerWidth = 330.0f;

// One frame: refreshes the theme into ImGui's style, copies the palette, then lays out the
// header, the status row and the central grid in that order. Called between ImGui::NewFrame and
// ImGui::Render, with the fonts of load_screen_fonts in ImGui's atlas.
void selector_frame(SelectorApp& app);

// The areas, each drawn inside its own panel window.
void draw_header(SelectorApp& app, const Palette& palette);
void draw_status_row(SelectorApp& app, const Palette& palette);
void draw_category_grid(SelectorApp& app, const Palette& palette);

}  // namespace vorlen
