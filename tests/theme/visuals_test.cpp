/*
 * Checks how a theme palette becomes ImGui style colours and whether the colours chosen for text
 * and boundaries stand out enough. A palette holds premultiplied byte colours: to_imgui turns one
 * into straight-alpha floats, and apply_palette writes the slots named by style_mapping and takes
 * the remaining ones from ImGui's own dark or light style. refresh_theme does this once per frame,
 * picking up changed theme files on the way. The contrast tests blend a chosen colour over its
 * background with over() and then measure contrast_ratio, since translucent colours have no ratio
 * of their own. Tests that load themes work in a temporary home, so the files they write decide
 * which theme is active.
 */
#include "theme/visuals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "theme/theme_fixture.h"

namespace vorlen {
namespace {

using testing_theme::TempHome;

// Compares channel by channel with a tolerance of a few float steps. The checks are non-fatal, so
// one failure still reports the remaining channels.
void expect_same(const ImVec4& actual, const ImVec4& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// Passing a style explicitly keeps ImGui away from the current context, so this also works in the
// plain tests that create none.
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
    // The red channel alone tells the fields apart, from 10 up to 110. Translucent fields go
    // through premultiply because palette colours are stored that way; opaque ones need no step,
    // as multiplying by 255/255 changes nothing. Rounding does not make two fields meet: border's
    // red becomes about 25 at alpha 71, which converts back to roughly 90.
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
    // Colour channels are divided by alpha, not by 255: 64/128 gives 0.5 and 32/128 gives 0.25,
    // while alpha itself is 128/255.
    expect_same(to_imgui({64, 32, 0, 128}), ImVec4(0.5f, 0.25f, 0.0f, 128 / 255.0f));
    // Zero alpha must give plain zeros; dividing by it would yield NaN, which fails the
    // comparison.
    expect_same(to_imgui({0, 0, 0, 0}), ImVec4(0, 0, 0, 0));
    // The fallback panel fill comes back within one step of its unmultiplied bytes.
    const ImVec4 panel = to_imgui(fallback_palette().bg_alpha);
    EXPECT_NEAR(panel.x, 17 / 255.0f, 1 / 255.0f);
    EXPECT_NEAR(panel.y, 19 / 255.0f, 1 / 255.0f);
    EXPECT_NEAR(panel.z, 22 / 255.0f, 1 / 255.0f);
    // Alpha is not multiplied, so it loses nothing to rounding and can be compared exactly, unlike
    // the three channels above.
    EXPECT_FLOAT_EQ(panel.w, 252 / 255.0f);
}

// The weak text is the palette's muted colour (the built-in style's grey is unreadable on a light
// panel); the dim shade and the danger colour stay out of the style.
TEST(ThemeVisuals, MappingNamesEachSlotOnceAndTakesOnlyMutedOfTheTextShades) {
    std::set<ImGuiCol> seen;
    for (const StyleSlot& row : style_mapping()) {
        SCOPED_TRACE(row.role);
        // The slot is used as an index into style.Colors, so it has to lie in 0 to ImGuiCol_COUNT
        // - 1.
        EXPECT_GE(row.slot, 0);
        EXPECT_LT(row.slot, ImGuiCol_COUNT);
        // insert() returns false in second when the slot was already in the set, which is how a
        // duplicate row is caught.
        EXPECT_TRUE(seen.insert(row.slot).second) << "slot listed twice";
        // This only limits where muted may go and passes if no row uses it; the role test below is
        // what requires the TextDisabled row.
        if (row.field == &Palette::muted) {
            EXPECT_EQ(row.slot, ImGuiCol_TextDisabled);
        }
        EXPECT_NE(row.field, &Palette::dim);
        EXPECT_NE(row.field, &Palette::danger);
    }
}

TEST(ThemeVisuals, PaletteFillsTheRolesItIsFor) {
    struct Role {
        const char* what;
        ImGuiCol slot;
        // A pointer to member names the field without binding it to one palette, so the same table
        // serves both the dark and the light palette in the loop.
        Color Palette::*field;
    };
    const Role roles[] = {
        {"text", ImGuiCol_Text, &Palette::fg},
        {"weak text", ImGuiCol_TextDisabled, &Palette::muted},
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
    // The two palettes differ only in their light flag, so the mapped slots must come out the same
    // whichever built-in style lies underneath.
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
    // Taking the mapped slots from style_mapping itself means a slot added to the table later is
    // skipped here without editing this test.
    for (const StyleSlot& row : style_mapping()) mapped.insert(row.slot);
    for (bool light : {false, true}) {
        ImGuiStyle style;
        // A new ImGuiStyle already carries the dark colours, so an unmapped slot that
        // apply_palette forgot would pass the dark round unnoticed. Filling the slots with a
        // colour of neither style exposes it.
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
    // Scaling moves sizes such as the paddings off their defaults, so replacing the whole style
    // with a fresh one would show up below.
    style.ScaleAllSizes(2.0f);
    style.WindowBorderSize = 0.0f;
    // ImGui's default here is already 1, so starting from 0 proves that apply_palette sets it.
    // This is the one size checked here that is meant to change.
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

// Adds an ImGui context to the temporary home, which ImGui::GetStyle needs in order to return a
// style.
class ThemeRefresh : public TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        context_ = ImGui::CreateContext();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of setup: the context goes first, then the home
        // directory it was created after.
        ImGui::DestroyContext(context_);
        TempHome::TearDown();
    }
    ImGuiContext* context_ = nullptr;
};

TEST_F(ThemeRefresh, FollowsTheActiveThemeFromFrameToFrame) {
    ThemeState theme = load_theme(path("etc"), VORLEN_RESOURCES_DIR);
    // A reference to the context's live style, so the checks below see what each refresh wrote
    // without fetching it again.
    ImGuiStyle& style = ImGui::GetStyle();

    // No theme has been chosen in the temporary home yet, so the fallback palette and the dark
    // built-in style are expected.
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
    // The title bar and plot line slots are expected to hold built-in values, so they show that
    // the base style switched to light along with the palette.
    expect_same(style.Colors[ImGuiCol_TitleBg], light.Colors[ImGuiCol_TitleBg]);
    expect_same(style.Colors[ImGuiCol_PlotLines], light.Colors[ImGuiCol_PlotLines]);

    // A system themes folder that appears takes over, and editing the theme's file there
    // changes the colours on the following frame too.
    write("etc/themes/vorlen-light-dawn.css", "@define-color vorlen_fg #010203;\n");
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({1, 2, 3, 255}));

    // The new text is also longer, so the edit shows in the file's size even if both writes get
    // the same timestamp.
    write("etc/themes/vorlen-light-dawn.css", "@define-color vorlen_fg #040506;\n/* edited */\n");
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({4, 5, 6, 255}));

    // A colour changed by hand between frames is put back.
    style.Colors[ImGuiCol_Text] = ImVec4(1, 0, 1, 1);
    // No file changed since the last refresh, so this passes only if the colours are written to
    // the style even when there is nothing new to load.
    refresh_theme(theme, style);
    expect_same(style.Colors[ImGuiCol_Text], to_imgui({4, 5, 6, 255}));
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

Color opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

TEST(ThemeContrast, RatiosFollowRelativeLuminance) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so white on black
    // gives 1.05 / 0.05 = 21, the maximum, and equal colours give 1, the minimum.
    EXPECT_NEAR(contrast_ratio(opaque(0, 0, 0), opaque(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(opaque(90, 90, 90), opaque(90, 90, 90)), 1.0, 1e-9);
    // Symmetric, and the known pair of the dark theme's list: light text on the blue accent.
    EXPECT_NEAR(contrast_ratio(opaque(223, 229, 234), opaque(53, 144, 189)), 2.81, 0.01);
    EXPECT_NEAR(contrast_ratio(opaque(53, 144, 189), opaque(223, 229, 234)), 2.81, 0.01);
    // Half-transparent white over black is mid grey.
    EXPECT_EQ(over(premultiply({255, 255, 255, 128}), opaque(0, 0, 0)), opaque(128, 128, 128));
}

TEST(ThemeContrast, ReadableTextKeepsPassingColoursAndSubstitutesTheOthers) {
    const Color ink = opaque(43, 42, 51), paper = opaque(244, 241, 234);
    const Color dark_surface = opaque(32, 31, 39), accent = opaque(53, 144, 189);
    struct Case {
        const char* what;
        Color preferred, background;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because they are written in its initializer; a list assigned to a Case afterwards would
        // dangle.
        std::initializer_list<Color> others;
        Color expected;
    };
    // The rows follow the order of choice: the preferred colour, then the others in turn, then
    // black or white. In the last row the light text reaches only 2.81:1 on the blue, and with no
    // others to try black wins with about 5.9:1 against white's 3.6:1.
    const Case cases[] = {
        {"passing colour kept", ink, paper, {paper}, ink},
        {"the other text colour", ink, dark_surface, {paper}, paper},
        {"first passing of the others", ink, dark_surface, {ink, paper}, paper},
        {"white when nothing passes on dark", ink, dark_surface, {ink}, opaque(255, 255, 255)},
        {"black on a mid blue", opaque(223, 229, 234), accent, {}, opaque(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color got = readable_text(c.preferred, c.background, c.others);
        EXPECT_EQ(got, c.expected);
        // Checks the rule itself beside the exact colour, so an expected value that is itself
        // unreadable would fail too.
        EXPECT_GE(contrast_ratio(over(got, c.background), c.background), kTextContrast);
    }
}

class BuiltInThemeContrast : public TempHome {};

// The built-in themes' own pairings pass as they stand: nothing of theirs is substituted.
TEST_F(BuiltInThemeContrast, PairingsPassWithoutSubstitution) {
    for (const char* theme : {"vorlen-dark-aether", "vorlen-light-dawn"}) {
        SCOPED_TRACE(theme);
        // Written without a line end here and with one in the refresh test, so both forms of the
        // file must be understood.
        write("home/.config/vorlen/.active-theme", theme);
        const Palette p = load_theme(path("etc"), VORLEN_RESOURCES_DIR).palette;
        EXPECT_EQ(p.light, std::string_view(theme) == "vorlen-light-dawn");
        const Color panel = panel_colour(p);
        // Surfaces may be translucent, so they are blended over the panel first to get the
        // background the text is really seen on.
        const std::pair<Color, Color> pairs[] = {
            {p.accent, panel},  {p.muted, panel},          {p.danger, panel},
            {p.fg, panel},      {p.fg, over(p.surface, panel)}, {p.fg, over(p.surface_alt, panel)},
            {p.bg, p.accent},   {p.fg, p.bg},
        };
        for (const auto& [text, background] : pairs) {
            // No substitutes are offered, so a pairing that failed would come back as black or
            // white instead of the theme's own colour.
            EXPECT_EQ(readable_text(text, background), text);
        }
        // The focus ring stands out from the panel and from the widget it surrounds.
        for (const Color fill : {p.surface, p.accent}) {
            // The ring is blended over the panel once and that result is compared with both
            // neighbours, the panel outside and the widget fill inside.
            const Color ring = over(focus_ring_colour(p, fill, panel), panel);
            EXPECT_GE(contrast_ratio(ring, panel), kFocusRingContrast);
            EXPECT_GE(contrast_ratio(ring, over(fill, panel)), kFocusRingContrast);
        }
    }
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

// Has its own name because the unnamed namespaces of one source file are the same namespace, where
// a second function called opaque with these parameters would be a redefinition.
Color opaque_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

TEST(ThemeBoundary, KeepsAPassingColourAndSubstitutesTheOthersInOrder) {
    const Color panel = opaque_colour(17, 19, 22), surface = opaque_colour(32, 31, 39);
    const Color accent = opaque_colour(53, 144, 189), fg = opaque_colour(223, 229, 234);
    const Color faint_accent = premultiply({53, 144, 189, 71});    // 1.47:1 on the panel
    const Color strong_accent = premultiply({53, 144, 189, 191});  // 3.45:1 on the panel
    struct Case {
        const char* what;
        Color preferred;
        std::initializer_list<Color> surroundings;
        std::initializer_list<Color> others;
        Color expected;
    };
    // In the third row surface and faint_accent both fail on the panel, so fg is taken and accent
    // is not reached. In the fourth, accent against itself is 1:1 and fg reaches only 2.81:1 on
    // it; white passes with about 3.6:1 there and far more on the panel, where black would be
    // nearly invisible. In the last, grey 200 on grey 230 is about 1.3:1 and white about 1.2:1,
    // which leaves black.
    const Case cases[] = {
        {"passing colour kept", accent, {panel}, {fg}, accent},
        {"translucent, seen on the panel, too faint", faint_accent, {panel}, {strong_accent, fg},
         strong_accent},
        {"first passing of the others", surface, {panel}, {faint_accent, fg, accent}, fg},
        {"must pass against every surrounding", accent, {panel, accent}, {fg},
         opaque_colour(255, 255, 255)},
        {"black on light grey when nothing passes", opaque_colour(200, 200, 200),
         {opaque_colour(230, 230, 230)}, {}, opaque_colour(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color got = boundary_colour(c.preferred, c.surroundings, c.others);
        EXPECT_EQ(got, c.expected);
        for (const Color around : c.surroundings) {
            // A translucent result looks different on each surrounding, so it is blended with each
            // one separately before measuring.
            EXPECT_GE(contrast_ratio(over(got, around), around), kBoundaryContrast);
        }
    }
}

class ThemeBoundaries : public TempHome {};

// Every boundary a user must see stands out from what surrounds it, in the built-in dark and
// light themes and in a custom theme that sets only a light background and dark text (its
// surfaces, accent, border and focus stay the dark fallback's).
TEST_F(ThemeBoundaries, EveryBoundaryKeepsThreeToOneInTheDarkLightAndAPartialCustomTheme) {
    struct Theme {
        const char* what;
        const char* active_theme;
        const char* custom_css;
    };
    const Theme themes[] = {
        {"dark", "", ""},
        {"light", "vorlen-light-dawn", ""},
        {"partial custom", "",
         "@define-color vorlen_bg #f2f2f2;\n@define-color vorlen_bg_alpha #f2f2f2;\n"
         "@define-color vorlen_fg #1a1a1a;\n"},
    };
    for (const Theme& t : themes) {
        SCOPED_TRACE(t.what);
        // All rounds share one temporary home. Without this, the light round's .active-theme would
        // still be there when the custom theme loads. remove_all accepts a path that does not
        // exist, so the first round needs no special case.
        std::filesystem::remove_all(path("home/.config"));
        std::filesystem::remove_all(path("home/.cache"));
        // An empty string leaves the file unwritten, which is different from writing an empty
        // file.
        if (*t.active_theme != '\0') write("home/.config/vorlen/.active-theme", t.active_theme);
        if (*t.custom_css != '\0') write("home/.cache/vorlen-calendar/theme.css", t.custom_css);
        const Palette p = load_theme(path("etc"), VORLEN_RESOURCES_DIR).palette;
        // The partial custom theme has to count as light although its stylesheet sets only
        // colours, since the flag selects the built-in style beneath it.
        EXPECT_EQ(p.light, std::string_view(t.what) != "dark");
        const Color panel = panel_colour(p);
        struct Boundary {
            const char* what;
            Color colour;
            std::vector<Color> surroundings;
        };
        // Each row pairs a chosen colour with what touches it on screen. The open list's border
        // has the panel outside and the list's own fill inside, and a ring touches both its widget
        // and the ground around it. Inside the list the ground is bg rather than the panel, so it
        // is passed in the panel's place.
        const Boundary boundaries[] = {
            {"picker edge, secondary button outline", edge_colour(p, p.border, panel), {panel}},
            {"primary button outline", edge_colour(p, p.focus, panel), {panel}},
            {"open list's border", edge_colour(p, p.border, panel), {panel, over(p.bg, panel)}},
            {"focus ring on a picker", focus_ring_colour(p, p.surface, panel),
             {over(p.surface, panel), panel}},
            {"focus ring on Apply", focus_ring_colour(p, p.accent, panel),
             {over(p.accent, panel), panel}},
            {"focus ring in the list", focus_ring_colour(p, p.accent, p.bg),
             {over(p.accent, p.bg), p.bg}},
            {"hovered picker", hover_fill_colour(p, panel), {panel}},
            {"hovered list entry", hover_fill_colour(p, p.bg), {p.bg}},
        };
        for (const Boundary& b : boundaries) {
            SCOPED_TRACE(b.what);
            for (const Color around : b.surroundings) {
                EXPECT_GE(contrast_ratio(over(b.colour, around), around), kBoundaryContrast);
            }
        }
        // A hovered entry is never filled like the selected one.
        EXPECT_NE(hover_fill_colour(p, p.bg), p.accent);
    }
}

// What the rule picks in the built-in themes, whose border and surface shades are too faint to
// show an edge or a hover on their own (about 1.1 to 1.5:1 against the panel).
TEST_F(ThemeBoundaries, BuiltInThemesOutlineWithTheFocusShadeAndHoverWithTheMutedOne) {
    for (const char* theme : {"vorlen-dark-aether", "vorlen-light-dawn"}) {
        SCOPED_TRACE(theme);
        write("home/.config/vorlen/.active-theme", theme);
        const Palette p = load_theme(path("etc"), VORLEN_RESOURCES_DIR).palette;
        const Color panel = panel_colour(p);
        // These two checks establish that the theme's own border and surface shades fail the
        // limit, so the equalities below really show a substitution.
        EXPECT_LT(contrast_ratio(over(p.border, panel), panel), kBoundaryContrast);
        EXPECT_LT(contrast_ratio(over(p.surface_alt, panel), panel), kBoundaryContrast);
        // focus is the substitute here and the preferred colour in the next line, yet both give
        // the same result. The palette colour comes back as stored, not blended with the panel, so
        // the caller still has to blend it.
        EXPECT_EQ(edge_colour(p, p.border, panel), p.focus);
        EXPECT_EQ(edge_colour(p, p.focus, panel), p.focus);
        // The hover shade must be the same on the panel and on the list's own background, so
        // pickers and list entries react alike.
        EXPECT_EQ(hover_fill_colour(p, panel), p.muted);
        EXPECT_EQ(hover_fill_colour(p, p.bg), p.muted);
    }
}

}  // namespace
}  // namespace vorlen
