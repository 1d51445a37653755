#include "gui/option_icon.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>

#include "gui/icon_textures.h"
#include "theme/theme.h"
#include "theme/visuals.h"

namespace vorlen {

unsigned int option_icon_placeholder_colour(const Palette& palette) {
    // The muted text colour, half transparent: visible on every fill the entries have, and
    // quieter than any icon.
    ImVec4 colour = to_imgui(palette.muted);
    colour.w *= 0.45f;
    return ImGui::ColorConvertFloat4ToU32(colour);
}

float draw_option_icon(ImDrawList* list, const ImVec2& at, std::string_view icon,
                       const IconTextures* textures, const Palette& palette) {
    // On whole pixels: the texture has exactly the icon's pixels, and a shift by part of one
    // would blur them all.
    const ImVec2 pixels = ImGui::GetIO().DisplayFramebufferScale;
    const auto snap = [](float points, float scale) {
        return scale > 0.0f ? std::round(points * scale) / scale : points;
    };
    const ImVec2 start(snap(at.x, pixels.x), snap(at.y, pixels.y));
    const ImVec2 end(start.x + kOptionIconSize, start.y + kOptionIconSize);
    if (const unsigned int texture = icon_texture(textures, icon); texture != 0) {
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), start,
                       end);
    } else {
        list->AddRectFilled(start, end, option_icon_placeholder_colour(palette), 3.0f);
    }
    return kOptionIconSize + kOptionIconGap;
}

}  // namespace vorlen
