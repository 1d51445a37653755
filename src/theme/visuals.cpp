// The palette as Dear ImGui colours.
//
// ImGui has fewer colour slots than the theme has roles, and no per-state outline or text
// colour. What the roles became:
//   - one text colour (ImGuiCol_Text) serves all text, so the pressed widgets' text colour (bg)
//     has no slot and pressed widgets keep fg text;
//   - frames carry a single outline colour for every state, so the hovered outline (border) and
//     the pressed outline (focus) have no slot; ImGuiCol_Border is the floating windows' outline;
//   - an open combo box draws its arrow with ButtonHovered, which already holds the open fill
//     (surface_alt), and its drop-down list is a popup filled like every floating window (bg);
//   - text fields share FrameBg with combo boxes, which are the selector's main widgets and get
//     the resting fill (surface); the extreme background (bg) fills the scrollbar's well;
//   - ImGui 1.86 has no hyperlinks and no code blocks: those two roles are left out;
//   - ChildBg keeps the built-in transparent fill, so scroll areas show their panel's fill.

#include "theme/visuals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vorlen {
namespace {

constexpr std::array kStyleMapping{
    StyleSlot{ImGuiCol_Text, &Palette::fg, "text of every widget and label"},
    StyleSlot{ImGuiCol_TextDisabled, &Palette::muted, "weak text: the settings path line"},
    StyleSlot{ImGuiCol_CheckMark, &Palette::fg, "foreground of widgets at rest: check marks"},

    StyleSlot{ImGuiCol_MenuBarBg, &Palette::bg, "non-interactive background: menu bars"},
    StyleSlot{ImGuiCol_TableHeaderBg, &Palette::bg, "non-interactive background: table headers"},

    StyleSlot{ImGuiCol_FrameBg, &Palette::surface, "widget at rest: combo box, field"},
    StyleSlot{ImGuiCol_Button, &Palette::surface, "widget at rest: button"},
    StyleSlot{ImGuiCol_ScrollbarGrab, &Palette::surface, "widget at rest: scrollbar grab"},

    StyleSlot{ImGuiCol_FrameBgHovered, &Palette::surface_alt, "hovered widget: combo box, field"},
    StyleSlot{ImGuiCol_ButtonHovered, &Palette::surface_alt,
              "hovered widget: button; also the arrow of an open combo box"},
    StyleSlot{ImGuiCol_HeaderHovered, &Palette::surface_alt, "hovered widget: list entry"},
    StyleSlot{ImGuiCol_ScrollbarGrabHovered, &Palette::surface_alt,
              "hovered widget: scrollbar grab"},

    StyleSlot{ImGuiCol_FrameBgActive, &Palette::accent, "pressed widget: combo box, field"},
    StyleSlot{ImGuiCol_ButtonActive, &Palette::accent, "pressed widget: button"},
    StyleSlot{ImGuiCol_HeaderActive, &Palette::accent, "pressed widget: list entry"},
    StyleSlot{ImGuiCol_ScrollbarGrabActive, &Palette::accent, "pressed widget: scrollbar grab"},

    StyleSlot{ImGuiCol_Header, &Palette::accent, "selection: the selected list entry"},
    StyleSlot{ImGuiCol_TextSelectedBg, &Palette::accent, "selection: selected text"},
    StyleSlot{ImGuiCol_NavHighlight, &Palette::focus, "selection outline: keyboard focus"},

    StyleSlot{ImGuiCol_TableRowBgAlt, &Palette::surface, "faint background: alternating rows"},
    StyleSlot{ImGuiCol_ScrollbarBg, &Palette::bg, "extreme background: the scrollbar's well"},

    StyleSlot{ImGuiCol_PopupBg, &Palette::bg, "floating window fill: drop-down lists, tooltips"},
    StyleSlot{ImGuiCol_Border, &Palette::border, "floating window outline"},

    StyleSlot{ImGuiCol_WindowBg, &Palette::bg_alpha, "panel fill: the selector's panels"},
};

}  // namespace

std::span<const StyleSlot> style_mapping() { return kStyleMapping; }

ImVec4 to_imgui(Color premultiplied) {
    if (premultiplied.a == 0) return ImVec4(0, 0, 0, 0);
    const float alpha = premultiplied.a;
    const auto channel = [&](std::uint8_t value) { return std::min(1.0f, value / alpha); };
    return ImVec4(channel(premultiplied.r), channel(premultiplied.g), channel(premultiplied.b),
                  alpha / 255.0f);
}

void apply_palette(const Palette& palette, ImGuiStyle& style) {
    ImGuiStyle base;
    if (palette.light) {
        ImGui::StyleColorsLight(&base);
    } else {
        ImGui::StyleColorsDark(&base);
    }
    for (const StyleSlot& row : kStyleMapping) base.Colors[row.slot] = to_imgui(palette.*row.field);
    std::copy(std::begin(base.Colors), std::end(base.Colors), std::begin(style.Colors));
    style.PopupBorderSize = 1.0f;  // the floating window outline
}

void refresh_theme(ThemeState& theme, ImGuiStyle& style) {
    if (theme_changed(theme)) reload_palette(theme);
    apply_palette(theme.palette, style);
}

Color over(Color top, Color bottom) {
    const auto channel = [&](std::uint8_t t, std::uint8_t b) {
        return static_cast<std::uint8_t>(
            std::min(255, t + (b * (255 - top.a) + 127) / 255));
    };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), 255};
}

namespace {

double relative_luminance(Color colour) {
    const auto linear = [](std::uint8_t value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

}  // namespace

double contrast_ratio(Color a, Color b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};

// The first colour that keeps the contrast against every background, else black or white.
Color first_contrasting(std::span<const Color> candidates,
                        std::initializer_list<Color> backgrounds, double wanted) {
    const auto worst = [&](Color candidate) {
        double lowest = 21.0;
        for (Color background : backgrounds) {
            lowest = std::min(lowest, contrast_ratio(over(candidate, background), background));
        }
        return lowest;
    };
    for (Color candidate : candidates) {
        if (worst(candidate) >= wanted) return candidate;
    }
    return worst(kBlack) >= worst(kWhite) ? kBlack : kWhite;
}

}  // namespace

Color readable_text(Color preferred, Color background, std::initializer_list<Color> others) {
    const auto passes = [&](Color text) {
        return contrast_ratio(over(text, background), background) >= kTextContrast;
    };
    if (passes(preferred)) return preferred;
    for (Color other : others) {
        if (passes(other)) return other;
    }
    return first_contrasting({}, {background}, kTextContrast);
}

Color panel_colour(const Palette& palette) { return over(palette.bg_alpha, kBlack); }

Color boundary_colour(Color preferred, std::initializer_list<Color> surroundings,
                      std::initializer_list<Color> others) {
    std::vector<Color> candidates{preferred};
    candidates.insert(candidates.end(), others.begin(), others.end());
    return first_contrasting(candidates, surroundings, kBoundaryContrast);
}

Color focus_ring_colour(const Palette& palette, Color fill, Color panel) {
    return boundary_colour(palette.focus, {over(fill, panel), panel},
                           {palette.fg, palette.accent, palette.bg});
}

Color edge_colour(const Palette& palette, Color preferred, Color panel) {
    return boundary_colour(preferred, {panel},
                           {palette.border, palette.focus, palette.accent, palette.fg});
}

Color hover_fill_colour(const Palette& palette, Color surrounding) {
    return boundary_colour(palette.surface_alt, {surrounding}, {palette.muted, palette.fg});
}

}  // namespace vorlen
