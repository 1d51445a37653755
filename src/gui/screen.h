#pragma once
// The selector's one screen, drawn anew every frame with Dear ImGui.
//
// How the screen's parts map onto ImGui: the top, bottom and central panels are fixed,
// undecorated ImGui windows laid over the viewport with the ids `header`, `status` and
// `central`; the scroll area is a child region that scrolls vertically; the grid
// `category_grid` is a two-column table whose picker column takes the width the name column
// leaves; the pickers are combo boxes whose ids are the category keys, listing selectable
// entries.
//
// Keyboard: Tab and Shift+Tab (taken by the window, see keyboard.h) move the focus through the
// pickers, then Rescan, the toggle and Apply, and round again; the first picker has the focus,
// ringed, from the first frame. An open list filters as the user types (option_list.h).

#include <cstddef>
#include <string>

struct ImFontAtlas;

namespace vorlen {

struct IconTextures;
struct Palette;
struct SelectorApp;
struct ScreenFonts;
class CharacterSet;

// Sizes of the screen, in logical points.
inline constexpr float kButtonHeight = 26.0f;
inline constexpr float kSecondaryButtonWidth = 96.0f;
inline constexpr float kPrimaryButtonWidth = 110.0f;
inline constexpr float kButtonRounding = 6.0f;
inline constexpr float kCategoryLineHeight = 24.0f;
inline constexpr float kGridMinColumnWidth = 220.0f;
inline constexpr float kGridSpacingX = 6.0f;
inline constexpr float kGridSpacingY = 4.0f;
// Room before each category name for the mark of an unapplied pick.
inline constexpr float kMarkWidth = 14.0f;

// The mark beside a row whose pick is not applied yet, and before Apply while any is.
inline constexpr const char* kUnappliedMark = "●";

// The mark an error status begins with, so that it differs from a success by more than its
// colour (a theme's error colour may be replaced by a readable one).
inline constexpr const char* kErrorMark = "✗";

// One frame: refreshes the theme into ImGui's style, copies the palette, then lays out the
// header, the status row and the central grid in that order. Called between ImGui::NewFrame and
// ImGui::Render, with the fonts of load_screen_fonts in ImGui's atlas. The programs' icons come
// from `icons`; without it (or before an icon arrives) each shows as its placeholder.
void selector_frame(SelectorApp& app, const IconTextures* icons = nullptr);

// The areas, each drawn inside its own panel window.
void draw_header(SelectorApp& app, const Palette& palette);
void draw_status_row(SelectorApp& app, const Palette& palette);
void draw_category_grid(SelectorApp& app, const Palette& palette,
                        const IconTextures* icons = nullptr);

// Moves the keyboard focus in the next frame: +1 for Tab, -1 for Shift+Tab.
void move_focus(int step);

// True when any category's pick differs from what was applied.
bool app_has_unapplied_picks(const SelectorApp& app);

// The status message as the status row shows it: an error begins with the error mark and a
// blank; any other message is the model's text as it stands.
std::string status_message(const SelectorApp& app);

// True when the category's pick differs from what was applied.
bool pick_unapplied(const SelectorApp& app, std::size_t index);

// Adds every character the screen shows for this model (labels, names, the settings path, the
// status message) to the set; true when any was new, so the font atlas must grow.
bool collect_screen_characters(const SelectorApp& app, CharacterSet& characters);

}  // namespace vorlen
