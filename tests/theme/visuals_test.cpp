#include "theme/visuals.h"

#include <gtest/gtest.h>

#include <set>

#include "theme/theme_fixture.h"

namespace vorlen {
namespace {

using testing_theme::TempHome;

void expect_same(const ImVec4& actual, const ImVec4& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

ImGuiStyle built_in(bool light) {
    ImGuiStyle style;
    if (light) {
        ImGui::StyleColorsLight(&style);
    } else {
        ImGui::StyleColorsDark(&style);
    }
    return style;
}

// A palette whose eleven colours all differ, so a slot filled from the wrong field shows.
Palette distinct_palette(bool light) {
    Palette palette;
    palette.bg = {10, 0, 0, 255};
    palette.bg_alpha = premultiply({20, 0, 0, 200});
    palette.surface = {30, 0, 0, 255};
    palette.surface_alt = {40, 0, 0, 255};
    palette.fg = {50, 0, 0, 255};
    palette.muted = {60, 0, 0, 255};
    palette.dim = {70, 0, 0, 255};
    palette.accent = {80, 0, 0, 255};
    palette.border = premultiply({90, 0, 0, 71});
    palette.focus = premultiply({100, 0, 0, 191});
    palette.danger = {110, 0, 0, 255};
    palette.light = light;
    return palette;
}

TEST(ThemeVisuals, ConvertsPremultipliedBytesToImGuiColours) {
    expect_same(to_imgui({255, 0, 51, 255}), ImVec4(1.0f, 0.0f, 0.2f, 1.0f));
    expect_same(to_imgui({64, 32, 0, 128}), ImVec4(0.5f, 0.25f, 0.0f, 128 / 255.0f));
    expect_same(to_imgui({0, 0, 0, 0}), ImVec4(0, 0, 0, 0));
    // The fallback panel fill comes back within one step of its unmultiplied bytes.
    const ImVec4 panel = to_imgui(fallback_palette().bg_alpha);
    EXPECT_NEAR(panel.x, 17 / 255.0f, 1 / 255.0f);
    EXPECT_NEAR(panel.y, 19 / 255.0f, 1 / 255.0f);
    EXPECT_NEAR(panel.z, 22 / 255.0f, 1 / 255.0f);
    EXPECT_FLOAT_EQ(panel.w, 252 / 255.0f);
}

TEST(ThemeVisuals, MappingNamesEachSlotOnceAndLeavesTheTextShadesOut) {
    std::set<ImGuiCol> seen;
    for (const StyleSlot& row : style_mapping()) {
        SCOPED_TRACE(row.role);
        EXPECT_GE(row.slot, 0);
        EXPECT_LT(row.slot, ImGuiCol_COUNT);
        EXPECT_TRUE(seen.insert(row.slot).second) << "slot listed twice";
        EXPECT_NE(row.field, &Palette::muted);
        EXPECT_NE(row.field, &Palette::dim);
        EXPECT_NE(row.field, &Palette::danger);
    }
}

TEST(ThemeVisuals, PaletteFillsTheRolesItIsFor) {
    struct Role {
        const char* what;
        ImGuiCol slot;
        Color Palette::*field;
    };
    const Role roles[] = {
        {"text", ImGuiCol_Text, &Palette::fg},
        {"panel fill", ImGuiCol_WindowBg, &Palette::bg_alpha},
        {"floating window fill", ImGuiCol_PopupBg, &Palette::bg},
        {"floating window outline", ImGuiCol_Border, &Palette::border},
        {"widget at rest", ImGuiCol_FrameBg, &Palette::surface},
        {"button at rest", ImGuiCol_Button, &Palette::surface},
        {"hovered widget", ImGuiCol_FrameBgHovered, &Palette::surface_alt},
        {"hovered button", ImGuiCol_ButtonHovered, &Palette::surface_alt},
        {"pressed button", ImGuiCol_ButtonActive, &Palette::accent},
        {"selected entry", ImGuiCol_Header, &Palette::accent},
        {"selected text", ImGuiCol_TextSelectedBg, &Palette::accent},
        {"selection outline", ImGuiCol_NavHighlight, &Palette::focus},
        {"faint background", ImGuiCol_TableRowBgAlt, &Palette::surface},
    };
    for (bool light : {false, true}) {
        const Palette palette = distinct_palette(light);
        ImGuiStyle style;
        apply_palette(palette, style);
        for (const Role& role : roles) {
            SCOPED_TRACE(std::string(role.what) + (light ? " (light)" : " (dark)"));
            expect_same(style.Colors[role.slot], to_imgui(palette.*role.field));
        }
    }
}

TEST(ThemeVisuals, OtherSlotsComeFromTheBuiltInStyleOfTheRightShade) {
    std::set<ImGuiCol> mapped;
    for (const StyleSlot& row : style_mapping()) mapped.insert(row.slot);
    for (bool light : {false, true}) {
        ImGuiStyle style;
        for (ImVec4& colour : style.Colors) colour = ImVec4(0.3f, 0.6f, 0.9f, 0.5f);
        apply_palette(distinct_palette(light), style);
        const ImGuiStyle expected = built_in(light);
        for (int slot = 0; slot < ImGuiCol_COUNT; ++slot) {
            if (mapped.contains(slot)) continue;
            SCOPED_TRACE(std::string(ImGui::GetStyleColorName(slot)) +
                         (light ? " light" : " dark"));
            expect_same(style.Colors[slot], expected.Colors[slot]);
        }
    }
}

TEST(ThemeVisuals, LeavesSizesAlone) {
    ImGuiStyle style;
    style.ScaleAllSizes(2.0f);
    style.WindowBorderSize = 0.0f;
    style.PopupBorderSize = 0.0f;
    const ImGuiStyle before = style;
    apply_palette(fallback_palette(), style);
    EXPECT_FLOAT_EQ(style.PopupBorderSize, 1.0f) << "the floating window outline is 1 pixel";
    EXPECT_FLOAT_EQ(style.WindowBorderSize, before.WindowBorderSize);
    EXPECT_FLOAT_EQ(style.WindowPadding.x, before.WindowPadding.x);
    EXPECT_FLOAT_EQ(style.FramePadding.y, before.FramePadding.y);
    EXPECT_FLOAT_EQ(style.FrameRounding, before.FrameRounding);
    EXPECT_FLOAT_EQ(style.ScrollbarSize, before.ScrollbarSize);
    EXPECT_FLOAT_EQ(style.Alpha, before.Alpha);
}

class ThemeRefresh : public TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        context_ = ImGui::CreateContext();
    }
    void TearDown() override {
        ImGui::DestroyContext(context_);
        TempHome::TearDown();
    }
    ImGuiContext* context_ = nullptr;
};

TEST_F(ThemeRefresh, FollowsTheActiveThemeFromFrameToFrame) {
    ThemeState theme = load_theme(path("etc"), VORLEN_RESOURCES_DIR);
    ImGuiStyle& style = ImGui::GetStyle();

    refresh_theme(theme, style);
    const ImGuiStyle dark = built_in(false);
    const ImGuiStyle light = built_in(true);
    EXPECT_FALSE(theme.palette.light);
    expect_same(style.Colors[ImGuiCol_WindowBg], to_imgui(fallback_palette().bg_alpha));
    expect_same(style.Colors[ImGuiCol_Border], to_imgui(fallback_palette().border));
    expect_same(style.Colors[ImGuiCol_TitleBg], dark.Colors[ImGuiCol_TitleBg]);

    // Switching to the light theme shows on the next frame without any other call.
    write("home/.config/vorlen/.active-theme", "vorlen-light-dawn\n");
    refresh_theme(theme, style);
    EXPECT_TRUE(theme.palette.light);
    expect_same(style.Colors[ImGuiCol_WindowBg], to_imgui(theme.palette.bg_alpha));
    expect_same(style.Colors[ImGuiCol_TitleBg], light.Colors[ImGuiCol_TitleBg]);
    expect_same(style.Colors[ImGuiCol_PlotLines], light.Colors[ImGuiCol_PlotLines]);

    // A system themes folder that appears takes over, and editing the theme's file there
    // changes the colours on the following frame too.
    write("etc/themes/vorlen-light-dawn.css", "@define-color vorlen_fg #010203;\n");
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({1, 2, 3, 255}));

    write("etc/themes/vorlen-light-dawn.css", "@define-color vorlen_fg #040506;\n/* edited */\n");
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({4, 5, 6, 255}));

    // A colour changed by hand between frames is put back.
    style.Colors[ImGuiCol_Text] = ImVec4(1, 0, 1, 1);
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({4, 5, 6, 255}));
}

}  // namespace
}  // namespace vorlen
