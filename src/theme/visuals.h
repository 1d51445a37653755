#pragma once
// Keeps Dear ImGui's style in step with the theme palette.
//
// The selector calls refresh_theme(app.theme, ImGui::GetStyle()) at the start of every frame,
// before any widget is laid out. Only the colour array and the popup outline width are
// installed: sizes, spacing, radii and fonts stay as the window set them up.

#include <imgui.h>

#include <initializer_list>
#include <span>

#include "theme/theme.h"

namespace vorlen {

// One row of the palette-to-ImGui mapping: the ImGui colour slot and the palette field that
// fills it.
struct StyleSlot {
    ImGuiCol slot;
    Color Palette::*field;
    const char* role;  // what the colour is for, for readers and test traces
};

// The mapping, one row per ImGui slot; slots not listed keep the built-in style's colour.
std::span<const StyleSlot> style_mapping();

// A palette colour (premultiplied bytes) as ImGui's colour: ImGui blends with straight alpha,
// so red, green and blue are divided by the alpha (fully transparent gives all zero).
ImVec4 to_imgui(Color premultiplied);

// Builds the colours from the built-in light (palette.light) or dark style plus the mapping, and
// installs them and the popup outline width into the style.
void apply_palette(const Palette& palette, ImGuiStyle& style);

// Reloads the palette when a watched stylesheet changed, then applies it to the style.
void refresh_theme(ThemeState& theme, ImGuiStyle& style);

// ---- readable colours -----------------------------------------------------------------------

// Contrast the selector keeps: text against what it is drawn on, and every boundary a user must
// see (a widget's edge, a button's outline, a list's border, the focus ring, a hover fill)
// against what surrounds it.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kBoundaryContrast = 3.0;
inline constexpr double kFocusRingContrast = kBoundaryContrast;

// The colour seen where a premultiplied colour is drawn over an opaque one.
Color over(Color premultiplied, Color opaque);
// The contrast ratio of two opaque colours, from 1 (equal) to 21 (black and white), from their
// relative luminance in sRGB.
double contrast_ratio(Color a, Color b);

// The text colour to draw on an opaque background: the preferred colour when it keeps
// kTextContrast, else the first of the others that does, else black or white, whichever
// contrasts more. Colours are premultiplied; a translucent one is taken as seen on the
// background.
Color readable_text(Color preferred, Color background, std::initializer_list<Color> others = {});

// What the selector's panels show: the panel fill over the black the window is cleared to.
Color panel_colour(const Palette& palette);

// The colour of a boundary drawn against the opaque colours around it: the preferred colour when
// it keeps kBoundaryContrast against every one of them, else the first of the others that does,
// else black or white, whichever contrasts more. Colours are premultiplied; a translucent one is
// taken as seen on each surrounding colour.
Color boundary_colour(Color preferred, std::initializer_list<Color> surroundings,
                      std::initializer_list<Color> others);

// The focus ring around a widget filled with `fill` on a panel of `panel`: the palette's focus
// colour when it keeps kFocusRingContrast against both, else the first of fg, accent and bg
// that does, else black or white.
Color focus_ring_colour(const Palette& palette, Color fill, Color panel);

// The outline of a widget (a picker's edge, a button's outline, an open list's border) drawn on
// a panel of `panel`: the preferred colour when it keeps kBoundaryContrast against the panel,
// else the first of the palette's border, focus, accent and fg that does.
Color edge_colour(const Palette& palette, Color preferred, Color panel);

// The fill of a hovered widget or list entry drawn on `surrounding`: surface_alt when it keeps
// kBoundaryContrast against it, else muted or fg (neutral shades, so a hovered entry never looks
// like the selected one, which is filled with the accent).
Color hover_fill_colour(const Palette& palette, Color surrounding);

}  // namespace vorlen
