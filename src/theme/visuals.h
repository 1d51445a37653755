#pragma once
// Keeps Dear ImGui's style in step with the theme palette.
//
// The selector calls refresh_theme(app.theme, ImGui::GetStyle()) at the start of every frame,
// before any widget is laid out. Only the colour array and the popup outline width are
// installed: sizes, spacing, radii and fonts stay as the window set them up.

#include <imgui.h>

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

}  // namespace vorlen
