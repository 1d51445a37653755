// The screen driven without a window: ImGui runs frames with no back end once the display size
// is set and the font atlas built, and the tests feed the mouse as a person would.

#include "gui/screen.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "apply/standins.h"
#include "catalog/category.h"
#include "gui/fonts.h"
#include "gui/icon_textures.h"
#include "gui/list_filter.h"
#include "gui/option_icon.h"
#include "gui/option_list.h"
#include "gui/selector_app.h"
#include "paths/paths.h"
#include "test_support.h"
#include "theme/theme.h"
#include "theme/visuals.h"

namespace vorlen {
namespace {

using testing::read_file;
using testing::StandIns;

std::size_t idx(Category category) { return category_index(category); }

class ScreenTest : public ::testing::Test {
  protected:
    // The fonts are looked up and rasterised once for the whole suite.
    static void SetUpTestSuite() {
        atlas_ = new ImFontAtlas();
        CharacterSet characters = base_characters();
        for (char32_t c = 0xA0; c < 0x180; ++c) characters.add(c);
        characters.add_text("—–→…✓✗");
        load_screen_fonts(*atlas_, find_font_files(characters), 1.0f, characters);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    static void TearDownTestSuite() {
        delete atlas_;
        atlas_ = nullptr;
    }

    void SetUp() override {
        for (const char* program : {"xdg-settings", "hyprctl", "notify-send"}) {
            standins_.add(program);
        }
        standins_.env().unset("LC_ALL");
        standins_.env().unset("LC_MESSAGES");
        standins_.env().unset("LANGUAGE");
        standins_.env().set("LANG", "en_US.UTF-8");
        context_ = ImGui::CreateContext(atlas_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(680, 720);
        io.DeltaTime = 1.0f / 60.0f;
    }

    void TearDown() override { ImGui::DestroyContext(context_); }

    // The model over the test's folders, themed by the built-in stylesheets only.
    SelectorApp& app() {
        if (!app_) {
            app_ =
                SelectorApp::create(load_theme(standins_.dir().file("etc"), VORLEN_RESOURCES_DIR));
        }
        return *app_;
    }

    void frame() {
        ImGui::NewFrame();
        selector_frame(app(), icons_);
        ImGui::Render();
    }

    // The frames the window draws after one batch of events.
    void frames() {
        for (int i = 0; i < 3; ++i) frame();
    }

    // Move, press and release, each a batch of events as a mouse click arrives from SDL.
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frames();
        io.MouseDown[0] = true;
        frames();
        io.MouseDown[0] = false;
        frames();
    }

    // A panel of the last frame; the first frame is drawn when none was yet.
    ImGuiWindow* window(const char* name) {
        if (ImGui::GetFrameCount() == 0) frame();
        ImGuiWindow* found = ImGui::FindWindowByName(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Points inside the buttons of the status row: each is at least 96 points wide.
    ImVec2 rescan_button() {
        const ImGuiWindow* status = window("status");
        return {status->Pos.x + ImGui::GetStyle().WindowPadding.x + 20,
                status->Pos.y + status->Size.y / 2};
    }
    ImVec2 toggle_button() {
        ImVec2 at = rescan_button();
        at.x += kSecondaryButtonWidth + 6;
        return at;
    }
    ImVec2 apply_button() {
        const ImGuiWindow* status = window("status");
        return {status->Pos.x + status->Size.x - ImGui::GetStyle().WindowPadding.x - 20,
                status->Pos.y + status->Size.y / 2};
    }

    ImGuiTable* grid() {
        if (ImGui::GetFrameCount() == 0) frame();
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int n = 0; n < g.Tables.GetMapSize(); ++n) {
            if (ImGuiTable* table = g.Tables.TryGetMapData(n)) return table;
        }
        ADD_FAILURE() << "no grid";
        return nullptr;
    }

    // The middle of a category's picker: rows are a 24-point line plus 4 points between rows.
    ImVec2 picker(Category category) {
        const ImGuiTable* table = grid();
        const float pitch = kCategoryLineHeight + kGridSpacingY;
        return {table->Columns[1].MinX + 40,
                table->OuterRect.Min.y + pitch * float(idx(category)) + pitch / 2};
    }

    // The middle of an entry of the open drop-down list, scrolled into view first when the
    // list is longer than its popup.
    ImVec2 entry(std::size_t row) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        EXPECT_FALSE(g.OpenPopupStack.empty());
        if (g.OpenPopupStack.empty()) return {};
        ImGuiWindow* popup = g.OpenPopupStack.back().Window;
        const float height = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
        const float offset = height * float(row);
        const float visible = popup->Size.y - popup->WindowPadding.y * 2;
        if (offset < popup->Scroll.y || offset + height > popup->Scroll.y + visible) {
            ImGui::SetScrollY(popup, offset);
            frames();
        }
        const float top = popup->Pos.y + popup->WindowPadding.y - popup->Scroll.y;
        return {popup->Pos.x + 40, top + offset + ImGui::GetFontSize() / 2};
    }

    // The first entry of a category's list whose id differs from the pending choice (with Show
    // all on, the built-in default that is not installed is listed twice).
    std::size_t other_row(Category category) {
        const auto& options = app().options[idx(category)];
        for (std::size_t row = 0; row < options.size(); ++row) {
            if (options[row].id != app().pending[idx(category)]) return row;
        }
        ADD_FAILURE() << "no other entry";
        return 0;
    }

    void pick(Category category, std::size_t row) {
        click(picker(category));
        click(entry(row));
    }

    // Whether the status panel drew anything in this colour.
    static bool status_drew(Color colour) {
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(to_imgui(colour));
        const ImDrawList* list = ImGui::FindWindowByName("status")->DrawList;
        return std::any_of(list->VtxBuffer.begin(), list->VtxBuffer.end(),
                           [&](const ImDrawVert& v) { return v.col == packed; });
    }

    StandIns standins_;
    const IconTextures* icons_ = nullptr;
    ImGuiContext* context_ = nullptr;
    std::optional<SelectorApp> app_;
    static inline ImFontAtlas* atlas_ = nullptr;
};

ImU32 packed_colour(Color colour) { return ImGui::ColorConvertFloat4ToU32(to_imgui(colour)); }

ScreenFonts fonts_of_atlas() { return screen_fonts(*ImGui::GetIO().Fonts); }

// ImGui's built-in font lacks these; every font of the screen must draw them.
TEST_F(ScreenTest, EveryFontHasTheDashesArrowEllipsisCheckMarkAndAccents) {
    const ScreenFonts fonts = screen_fonts(*atlas_);
    const ImFont* all[] = {fonts.body,      fonts.body_strong, fonts.mono,
                           fonts.mono_weak, fonts.title,       fonts.name};
    for (const ImFont* font : all) {
        ASSERT_NE(font, nullptr);
        for (ImWchar c :
             {0x2014, 0x2013, 0x2192, 0x2026, 0x2713, 0x2717, 0x00B7, 0x00E3, 0x00E7, 0x0153}) {
            SCOPED_TRACE(int(c));
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr);
        }
    }
    EXPECT_FLOAT_EQ(fonts.title->FontSize, 17.0f);
    EXPECT_FLOAT_EQ(fonts.name->FontSize, 13.0f);
    EXPECT_FLOAT_EQ(fonts.mono_weak->FontSize, 11.0f);
}

TEST_F(ScreenTest, PanelsStayFixedAndTheGridScrollsInASmallWindow) {
    ImGui::GetIO().DisplaySize = ImVec2(560, 400);
    frame();
    frame();
    const ImGuiWindow* header = window("header");
    const ImGuiWindow* status = window("status");
    const ImGuiWindow* central = window("central");
    EXPECT_EQ(header->Pos.y, 0);
    EXPECT_EQ(status->Pos.y + status->Size.y, 400);
    EXPECT_EQ(central->Pos.y, header->Size.y);
    EXPECT_EQ(central->Pos.y + central->Size.y, status->Pos.y);
    for (const ImGuiWindow* panel : {header, status, central}) EXPECT_EQ(panel->Size.x, 560);

    // The scroll area is the central panel's only child; it scrolls down, never across.
    const ImGuiWindow* scroll = grid()->OuterWindow;
    EXPECT_EQ(scroll->ParentWindow, central);
    EXPECT_GT(scroll->ScrollMax.y, 0);
    EXPECT_TRUE(scroll->ScrollbarY);
    EXPECT_FALSE(scroll->ScrollbarX);
    EXPECT_EQ(central->ScrollMax.y, 0);
}

TEST_F(ScreenTest, GridHasTheRowsAndColumnSizesOfTheLayout) {
    frame();
    frame();
    const ImGuiTable* table = grid();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ColumnsCount, 2);
    EXPECT_GE(table->Columns[0].WidthGiven, kGridMinColumnWidth);
    EXPECT_GE(table->Columns[1].WidthGiven, kGridMinColumnWidth);
    EXPECT_FLOAT_EQ(table->Columns[1].MinX - table->Columns[0].MaxX, 0.0f);
    const float pitch = kCategoryLineHeight + kGridSpacingY;
    EXPECT_FLOAT_EQ(table->OuterRect.GetHeight(), pitch * float(kCategoryCount));
}

TEST_F(ScreenTest, PickingChangesOnlyThePendingChoice) {
    click(toggle_button());
    const Category category = Category::text_editor;
    const auto& options = app().options[idx(category)];
    ASSERT_GE(options.size(), 2u);
    const std::string before = app().pending[idx(category)];
    const std::size_t other = other_row(category);

    pick(category, other);
    EXPECT_EQ(app().pending[idx(category)], options[other].id);
    EXPECT_EQ(app().applied[idx(category)], before);
    EXPECT_FALSE(read_file(defaults_json_path()).has_value());
    EXPECT_TRUE(standins_.runs().empty());
    // The other rows kept their choices.
    EXPECT_EQ(app().pending[idx(Category::terminal)], app().applied[idx(Category::terminal)]);
}

TEST_F(ScreenTest, LastRowOfTheGridOpensItsOwnPicker) {
    click(toggle_button());  // every catalogue launcher becomes a choice
    const Category category = Category::launcher;
    const auto& options = app().options[idx(category)];
    const std::size_t row = other_row(category) + 1;  // further down the list
    ASSERT_LT(row, options.size());
    pick(category, row);
    EXPECT_EQ(app().pending[idx(category)], options[row].id);
    EXPECT_NE(app().pending[idx(category)], app().applied[idx(category)]);
}

TEST_F(ScreenTest, RescanDropsAPickThatWasNotApplied) {
    click(toggle_button());
    const Category category = Category::terminal;
    pick(category, other_row(category));
    ASSERT_NE(app().pending[idx(category)], app().applied[idx(category)]);
    click(rescan_button());
    EXPECT_EQ(app().pending[idx(category)], app().applied[idx(category)]);
    EXPECT_TRUE(app().show_all);  // a rescan keeps the setting
}

TEST_F(ScreenTest, ShowAllTogglesTheListsBothWays) {
    frame();
    const std::size_t installed_only = app().options[idx(Category::terminal)].size();
    click(toggle_button());
    EXPECT_TRUE(app().show_all);
    EXPECT_GT(app().options[idx(Category::terminal)].size(), installed_only);
    click(toggle_button());
    EXPECT_FALSE(app().show_all);
    EXPECT_EQ(app().options[idx(Category::terminal)].size(), installed_only);
}

TEST_F(ScreenTest, ApplyRecordsThePickAndReportsIt) {
    click(toggle_button());
    const Category category = Category::terminal;
    pick(category, other_row(category));
    const std::string chosen = app().pending[idx(category)];
    ASSERT_FALSE(chosen.empty());

    click(apply_button());
    const auto saved = read_file(defaults_json_path());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"terminal\": \"" + chosen + "\""), std::string::npos) << *saved;
    EXPECT_EQ(app().applied[idx(category)], chosen);
    EXPECT_TRUE(app().status_text.starts_with("1 category updated ✓. ")) << app().status_text;
    EXPECT_FALSE(app().status_is_error);
    EXPECT_TRUE(status_drew(app().theme.palette.accent));
    EXPECT_FALSE(status_drew(app().theme.palette.danger));
}

// Once the user picks again, the message of the last Apply is about other picks: it is muted.
TEST_F(ScreenTest, TheLastApplysMessageIsMutedOncePickedAgain) {
    click(toggle_button());
    const Category category = Category::terminal;
    const Palette& palette = app().theme.palette;
    const Color panel = panel_colour(palette);
    const Color muted = readable_text(palette.muted, panel, {palette.fg});
    const Color accent = readable_text(palette.accent, panel, {palette.fg});
    ASSERT_NE(muted, accent);
    // The panel draws both colours elsewhere too (Apply's fill): the message's glyphs move from
    // one count to the other.
    const auto drawn = [](Color colour) {
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(to_imgui(colour));
        const ImDrawList* list = ImGui::FindWindowByName("status")->DrawList;
        return std::count_if(list->VtxBuffer.begin(), list->VtxBuffer.end(),
                             [&](const ImDrawVert& v) { return v.col == packed; });
    };
    click(apply_button());
    frame();
    ASSERT_FALSE(app().status_text.empty());
    const long accent_before = drawn(accent);
    const long muted_before = drawn(muted);

    const std::string message = app().status_text;
    pick(category, other_row(category));
    frame();
    EXPECT_EQ(app().status_text, message) << "the message stays, muted";
    EXPECT_LT(drawn(accent), accent_before);
    EXPECT_GT(drawn(muted), muted_before);
}

// While the window's Apply runs elsewhere, a click on Apply, Rescan or Show all does nothing;
// with the run handed to the window, a click only asks for it.
TEST_F(ScreenTest, WhileApplyRunsTheButtonsTakeNoClicksAndApplyCanBeHandedToTheWindow) {
    app().apply_elsewhere = true;
    app().applying = true;
    app().status_text = applying_text(Category::browser);
    const bool show_all = app().show_all;
    click(toggle_button());
    click(apply_button());
    EXPECT_EQ(app().show_all, show_all);
    EXPECT_FALSE(app().apply_requested);
    EXPECT_EQ(app().status_text, "Applying… Browser");
    click(picker(Category::terminal));
    EXPECT_TRUE(ImGui::GetCurrentContext()->OpenPopupStack.empty()) << "the pickers stay shut";

    app().applying = false;
    click(apply_button());
    EXPECT_TRUE(app().apply_requested);
    EXPECT_FALSE(std::filesystem::exists(defaults_json_path())) << "the window runs it";
}

TEST_F(ScreenTest, AFailedApplyShowsItsMessageInTheDangerColour) {
    // A file where the settings folder should be makes the save fail.
    standins_.dir().write("config/vorlen", "not a folder");
    click(apply_button());
    EXPECT_TRUE(app().status_is_error);
    EXPECT_NE(app().status_text.find("defaults.json"), std::string::npos) << app().status_text;
    EXPECT_TRUE(status_drew(app().theme.palette.danger));
}

// Whether this frame drew a vertex of the colour within `margin` points of a point, vertically.
bool drew_near(Color colour, ImVec2 at, float margin) {
    const ImU32 wanted = ImGui::ColorConvertFloat4ToU32(to_imgui(colour));
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n) {
        for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
            if (v.col == wanted && std::abs(v.pos.y - at.y) <= margin) return true;
        }
    }
    return false;
}

// The pointer over a picker, and over an entry of its open list, fills it with the hover fill,
// which stands out from the panel and from the list.
TEST_F(ScreenTest, HoveredPickersAndEntriesTakeTheHoverFill) {
    click(toggle_button());
    const Palette& palette = app().theme.palette;
    const Color panel = panel_colour(palette);
    const Color picker_hover = hover_fill_colour(palette, panel);
    const Color entry_hover = hover_fill_colour(palette, palette.bg);
    ASSERT_GE(contrast_ratio(over(picker_hover, panel), panel), kBoundaryContrast);

    const ImVec2 face = picker(Category::text_editor);
    ImGui::GetIO().MousePos = face;
    frames();
    EXPECT_TRUE(drew_near(picker_hover, face, 10.0f));
    ImGui::GetIO().MousePos = ImVec2(face.x, face.y + 3 * (kCategoryLineHeight + kGridSpacingY));
    frames();
    EXPECT_FALSE(drew_near(picker_hover, face, 10.0f)) << "the fill follows the pointer";

    click(picker(Category::terminal));
    const ImVec2 second = entry(1);
    ImGui::GetIO().MousePos = second;
    frames();
    EXPECT_TRUE(drew_near(entry_hover, second, ImGui::GetFontSize()));
}

// An error differs from a success by more than its colour: the status row puts the error mark
// before it. A success, and the model's own text, stay as they are.
TEST_F(ScreenTest, AnErrorStatusBeginsWithTheErrorMarkAndASuccessDoesNot) {
    struct Case {
        const char* what;
        const char* text;
        bool error;
        const char* shown;
    };
    const Case cases[] = {
        {"save failed", "/home/u/.config/vorlen/defaults.json: Not a directory", true,
         "✗ /home/u/.config/vorlen/defaults.json: Not a directory"},
        {"apply failed, Portuguese", "pdf_viewer: nenhum arquivo .desktop conhecido", true,
         "✗ pdf_viewer: nenhum arquivo .desktop conhecido"},
        {"already marked", "✗ browser: failed", true, "✗ browser: failed"},
        {"count", "3 categories updated ✓", false, "3 categories updated ✓"},
        {"synced, Portuguese", "Associações de arquivo sincronizadas.", false,
         "Associações de arquivo sincronizadas."},
        {"nothing yet", "", false, ""},
        {"empty error", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app().status_text = c.text;
        app().status_is_error = c.error;
        EXPECT_EQ(status_message(app()), c.shown);
        EXPECT_EQ(app().status_text, c.text);
    }
}

TEST_F(ScreenTest, AFailedSaveIsShownWithTheErrorMark) {
    standins_.dir().write("config/vorlen", "not a folder");
    click(apply_button());
    ASSERT_TRUE(app().status_is_error);
    EXPECT_FALSE(app().status_text.starts_with(kErrorMark)) << app().status_text;
    EXPECT_EQ(status_message(app()), std::string(kErrorMark) + " " + app().status_text);
    EXPECT_TRUE(status_drew(app().theme.palette.danger));
    // The window's atlas is grown with what the screen shows: the mark among it.
    CharacterSet shown;
    collect_screen_characters(app(), shown);
    EXPECT_TRUE(shown.contains(U'✗'));
    EXPECT_NE(fonts_of_atlas().mono->FindGlyphNoFallback(0x2717), nullptr);
}

TEST_F(ScreenTest, ALongStatusMessageStaysLeftOfApply) {
    frame();
    app().status_text = std::string(400, 'x');
    app().status_is_error = true;
    frame();
    const ImDrawList* list = ImGui::FindWindowByName("status")->DrawList;
    const ImU32 danger = ImGui::ColorConvertFloat4ToU32(to_imgui(app().theme.palette.danger));
    float right = 0;
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.col == danger) right = std::max(right, v.pos.x);
    }
    // "Apply" is narrower than the primary button's minimum width.
    const ImGuiWindow* status = window("status");
    const float apply_left =
        status->Pos.x + status->Size.x - ImGui::GetStyle().WindowPadding.x - kPrimaryButtonWidth;
    EXPECT_GT(right, status->Pos.x + kSecondaryButtonWidth * 2);
    EXPECT_LE(right, apply_left - 10 + 0.5f);
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

// Vertices drawn by every window of the last frame: each visible glyph is one quad.
std::size_t vertices_drawn() {
    std::size_t total = 0;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* window : g.Windows) {
        if (window->WasActive) total += static_cast<std::size_t>(window->DrawList->VtxBuffer.Size);
    }
    return total;
}

// Program names come from desktop entries: ImGui's rule that hides what follows "##" in a label
// must not cut them short, neither on the picker's face nor in its list.
TEST_F(ScreenTest, NamesWithDoubleHashesAreDrawnWhole) {
    const auto drawn_with = [&](const std::string& label, bool open) {
        app().options[idx(Category::terminal)] = {{"foo", label}};
        app().pending[idx(Category::terminal)] = "foo";
        frames();
        if (open) click(picker(Category::terminal));
        frames();
        const std::size_t count = vertices_drawn();
        if (open) click(picker(Category::terminal));  // closes the list again
        return count;
    };
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "list open" : "face");
        EXPECT_EQ(drawn_with("Foo##Bar (foo)", open), drawn_with("FooxxBar (foo)", open));
        EXPECT_GT(drawn_with("FooxxBar (foo) and more", open), drawn_with("FooxxBar (foo)", open));
    }
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

// The id of an entry of an open list, as the list gives it.
ImGuiID entry_id(const ImGuiWindow* list, int row) {
    const ImGuiID seed = ImHashData(&row, sizeof row, list->ID);
    return ImHashStr("##entry", 0, seed);
}

ImGuiWindow* open_list() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
}

// Whether a window's draw list holds a vertex at the top-left texture corner of the glyph.
bool drew_glyph(const ImGuiWindow* window, const ImFont* font, ImWchar c) {
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
    if (glyph == nullptr || window == nullptr) return false;
    return std::any_of(window->DrawList->VtxBuffer.begin(), window->DrawList->VtxBuffer.end(),
                       [&](const ImDrawVert& v) { return v.uv.x == glyph->U0 && v.uv.y == glyph->V0; });
}

// ---- 1. every script ------------------------------------------------------------------------

TEST_F(ScreenTest, AtlasHoldsTheCharactersShownWithFallbacksAndABoxForTheRest) {
    CharacterSet wanted = base_characters();
    wanted.add_text("Терминал Ωμέγα ملف ⠃⠗⠇ 山田 😀");
    EXPECT_TRUE(wanted.contains(kReplacementCharacter));  // the emoji, beyond 16 bits
    const FontFiles files = find_font_files(wanted);
    // DejaVu Sans Mono has no Braille: another font supplies it.
    EXPECT_FALSE(files.fallbacks.empty());
    ImFontAtlas atlas;
    load_screen_fonts(atlas, files, 1.0f, wanted);
    ASSERT_NE(atlas.TexPixelsAlpha8, nullptr);
    const ScreenFonts fonts = screen_fonts(atlas);
    for (const ImFont* font : {fonts.body, fonts.body_strong, fonts.mono, fonts.mono_weak,
                               fonts.title, fonts.name}) {
        ASSERT_NE(font, nullptr);
        for (ImWchar c : {ImWchar(0x0422), ImWchar(0x03A9), ImWchar(0x0645), ImWchar(0x2803),
                          ImWchar('K')}) {
            SCOPED_TRACE(int(c));
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr);
        }
        // Only the characters asked for, not whole scripts.
        EXPECT_LE(std::size_t(font->Glyphs.Size), wanted.size() + 2);
        // What no font has is drawn as the box, never as "?".
        EXPECT_EQ(font->FallbackChar, ImWchar(kReplacementCharacter));
        const ImFontGlyph* cjk = font->FindGlyph(0x5C71);
        EXPECT_TRUE(cjk->Codepoint == 0x5C71 || cjk->Codepoint == kReplacementCharacter);
        EXPECT_NE(font->FindGlyph(0x1234)->Codepoint, ImWchar('?'));
        // The box: solid edges, an empty middle, standing on the baseline.
        const ImFontGlyph* box = font->FallbackGlyph;
        const int x0 = int(std::lround(box->U0 * atlas.TexWidth));
        const int y0 = int(std::lround(box->V0 * atlas.TexHeight));
        const int x1 = int(std::lround(box->U1 * atlas.TexWidth));
        const int y1 = int(std::lround(box->V1 * atlas.TexHeight));
        const auto alpha = [&](int x, int y) { return atlas.TexPixelsAlpha8[y * atlas.TexWidth + x]; };
        EXPECT_EQ(alpha(x0, y0), 0xFF);
        EXPECT_EQ(alpha(x1 - 1, y1 - 1), 0xFF);
        EXPECT_EQ(alpha((x0 + x1) / 2, (y0 + y1) / 2), 0x00);
        EXPECT_LE(box->Y1, font->Ascent);
    }
}

TEST_F(ScreenTest, UnderscoresAreSolidAndInsideTheLineInEveryFont) {
    const ScreenFonts fonts = screen_fonts(*atlas_);
    for (const ImFont* font : {fonts.body, fonts.body_strong, fonts.mono, fonts.mono_weak,
                               fonts.title, fonts.name}) {
        SCOPED_TRACE(font->FontSize);
        const ImFontGlyph* glyph = font->FindGlyphNoFallback('_');
        ASSERT_NE(glyph, nullptr);
        EXPECT_LE(glyph->Y1, font->FontSize);
        EXPECT_GT(glyph->Y1, glyph->Y0);
        int strongest = 0;
        for (int y = int(std::lround(glyph->V0 * atlas_->TexHeight));
             y < int(std::lround(glyph->V1 * atlas_->TexHeight)); ++y) {
            const int x = int(std::lround((glyph->U0 + glyph->U1) * 0.5f * atlas_->TexWidth));
            strongest = std::max(strongest, int(atlas_->TexPixelsAlpha8[y * atlas_->TexWidth + x]));
        }
        EXPECT_EQ(strongest, 0xFF);
    }
}

TEST_F(ScreenTest, ScreenCharactersAreCollectedOnceAndNewNamesAskForMore) {
    CharacterSet characters;
    EXPECT_TRUE(collect_screen_characters(app(), characters));
    EXPECT_FALSE(collect_screen_characters(app(), characters));
    EXPECT_TRUE(characters.contains(U'—'));
    // A rescan that brings a name in another script.
    app().options[idx(Category::terminal)].push_back({"foot", "Ωμέγα (foot)"});
    EXPECT_TRUE(collect_screen_characters(app(), characters));
    EXPECT_TRUE(characters.contains(U'Ω'));
    app().status_text = "text_editor: ✓";
    EXPECT_TRUE(collect_screen_characters(app(), characters));
    EXPECT_TRUE(characters.contains(U'✓'));
}

// ---- 2. keyboard ----------------------------------------------------------------------------

// Keyboard navigation as the window sets it up; ImGui wants the space key mapped for it.
void enable_keyboard() {
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = 100 + key;
}

TEST_F(ScreenTest, FocusStartsRingedOnTheFirstPickerAndTabGoesInReadingOrder) {
    enable_keyboard();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    frame();
    // The ring is in the very first frame.
    const Palette& palette = app().theme.palette;
    const ImU32 ring =
        packed_colour(focus_ring_colour(palette, palette.surface, panel_colour(palette)));
    const ImGuiWindow* scroll = grid()->OuterWindow;
    EXPECT_TRUE(std::any_of(scroll->DrawList->VtxBuffer.begin(), scroll->DrawList->VtxBuffer.end(),
                            [&](const ImDrawVert& v) { return v.col == ring; }));
    EXPECT_FALSE(g.NavDisableHighlight);
    const ImGuiID first = g.NavId;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(g.NavWindow, scroll);

    // Every picker top to bottom, then the buttons left to right, then round again.
    float last_y = g.NavWindow->Pos.y + g.NavWindow->NavRectRel[0].Min.y;
    for (std::size_t i = 1; i < kCategoryCount; ++i) {
        SCOPED_TRACE(i);
        move_focus(+1);
        frame();
        ASSERT_NE(g.NavWindow, nullptr);
        EXPECT_EQ(g.NavWindow, scroll);
        const float y = g.NavWindow->Pos.y + g.NavWindow->NavRectRel[0].Min.y - scroll->Scroll.y;
        EXPECT_GT(y + scroll->Scroll.y, last_y);
        last_y = y + scroll->Scroll.y;
        EXPECT_FALSE(g.NavDisableHighlight);
    }
    float last_x = -1.0f;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        move_focus(+1);
        frame();
        ASSERT_NE(g.NavWindow, nullptr);
        EXPECT_STREQ(g.NavWindow->Name, "status");
        EXPECT_GT(g.NavWindow->NavRectRel[0].Min.x, last_x);
        last_x = g.NavWindow->NavRectRel[0].Min.x;
    }
    move_focus(+1);
    frame();
    EXPECT_EQ(g.NavId, first);
    // Shift+Tab from the first picker goes back to Apply.
    move_focus(-1);
    frame();
    EXPECT_STREQ(g.NavWindow->Name, "status");
    EXPECT_EQ(g.NavWindow->NavRectRel[0].Min.x, last_x);
    // Space on the focused Apply applies.
    ImGuiIO& io = ImGui::GetIO();
    io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    frame();
    io.NavInputs[ImGuiNavInput_Activate] = 0.0f;
    frames();
    EXPECT_FALSE(app().status_text.empty());
}

TEST_F(ScreenTest, TypingFiltersAnOpenListAndHomeEndBackspaceEscapeAndEnterWorkIt) {
    ImGuiIO& io = ImGui::GetIO();
    enable_keyboard();
    const auto press = [&](int key) {
        io.KeysDown[key] = true;
        frame();
        io.KeysDown[key] = false;
        frames();
    };
    const auto type = [&](const char* text) {
        io.AddInputCharactersUTF8(text);
        frames();
    };
    click(toggle_button());
    click(picker(Category::terminal));
    ImGuiWindow* list = open_list();
    ASSERT_NE(list, nullptr);
    const auto& options = app().options[idx(Category::terminal)];
    const int count = int(options.size());
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const auto focused_row = [&] {
        for (int row = 0; row < count; ++row) {
            if (entry_id(list, row) == g.NavId) return row;
        }
        return -1;
    };
    // The height of the list's content: one line per entry shown, and one for the filter text.
    const float pitch = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
    const auto lines_shown = [&] {
        return int(std::lround((list->ContentSize.y + ImGui::GetStyle().ItemSpacing.y) / pitch));
    };
    ASSERT_EQ(lines_shown(), count);
    const int pending_row = focused_row();
    ASSERT_GE(pending_row, 0);

    // Typed text keeps the entries whose name, id or desktop id hold it, drawn under the text,
    // and the keyboard goes to the first of them.
    type("AL");
    EXPECT_EQ(list_filter_text(), "AL");
    std::vector<std::size_t> matches = matching_rows("al", options);
    ASSERT_GE(matches.size(), 2u);
    ASSERT_LT(matches.size(), std::size_t(count));
    EXPECT_EQ(lines_shown(), int(matches.size()) + 1);
    EXPECT_EQ(focused_row(), int(matches[0]));
    EXPECT_FALSE(g.NavDisableHighlight);
    EXPECT_TRUE(list_filter_active());
    EXPECT_TRUE(drew_glyph(list, fonts_of_atlas().body, 'A'));

    // End and Home go to the last and first entry shown.
    press(io.KeyMap[ImGuiKey_End]);
    EXPECT_EQ(focused_row(), int(matches.back()));
    press(io.KeyMap[ImGuiKey_Home]);
    EXPECT_EQ(focused_row(), int(matches[0]));

    // Backspace takes the last character back: more entries, the first of them focused.
    press(io.KeyMap[ImGuiKey_Backspace]);
    EXPECT_EQ(list_filter_text(), "A");
    matches = matching_rows("a", options);
    EXPECT_EQ(lines_shown(), int(matches.size()) + 1);
    EXPECT_EQ(focused_row(), int(matches[0]));

    // Nothing matches: no entry, the text stays.
    type("zzq");
    EXPECT_EQ(lines_shown(), 1);
    EXPECT_EQ(list_filter_text(), "Azzq");

    // Escape (routed by the window while there is text) empties the text and keeps the list
    // open at the current entry; a second Escape closes it, the pick as it was.
    clear_list_filter();
    frames();
    ASSERT_EQ(open_list(), list);
    EXPECT_FALSE(list_filter_active());
    EXPECT_EQ(lines_shown(), count);
    EXPECT_EQ(focused_row(), pending_row);
    const std::string before = app().pending[idx(Category::terminal)];
    press(io.KeyMap[ImGuiKey_Escape]);
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_EQ(app().pending[idx(Category::terminal)], before);

    // Enter picks the first match and closes the list; a space is part of the text.
    click(picker(Category::terminal));
    list = open_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list_filter_text(), "");
    type("FOO");
    ASSERT_EQ(options[matching_rows("foo", options).at(0)].id, "foot");
    press(io.KeyMap[ImGuiKey_Enter]);
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_EQ(app().pending[idx(Category::terminal)], "foot");
    EXPECT_EQ(app().applied[idx(Category::terminal)], before);

    click(picker(Category::terminal));
    list = open_list();
    type(" ");  // a space before any text is ImGui's, not the filter's
    EXPECT_EQ(list_filter_text(), "");
    type("gnome t");
    EXPECT_EQ(list_filter_text(), "gnome t");
    EXPECT_EQ(lines_shown(), int(matching_rows("gnome t", options).size()) + 1);

    // Another picker's list starts with no text.
    click(picker(Category::launcher));
    if (open_list() == nullptr) click(picker(Category::launcher));
    ASSERT_NE(open_list(), nullptr);
    EXPECT_EQ(list_filter_text(), "");
    EXPECT_EQ(lines_shown(), int(app().options[idx(Category::launcher)].size()));
}

// With 40 or more options the list is as tall as the window allows, and opens scrolled so the
// current entry shows with the ones before it.
TEST_F(ScreenTest, ALongListIsAsTallAsTheWindowAndShowsTheEntriesBeforeTheCurrentOne) {
    std::vector<OptionRow> rows;
    for (int n = 0; n < 60; ++n) {
        const std::string id = "viewer" + std::to_string(n);
        rows.push_back(OptionRow{.id = id,
                                 .label = "Viewer " + std::to_string(n) + " (" + id + ")",
                                 .name = "Viewer",
                                 .desktop_id = id + ".desktop"});
    }
    app().options[idx(Category::image_viewer)] = rows;
    app().pending[idx(Category::image_viewer)] = "viewer50";
    app().applied[idx(Category::image_viewer)] = "viewer50";
    click(picker(Category::image_viewer));
    frames();
    const ImGuiWindow* list = open_list();
    ASSERT_NE(list, nullptr);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float safe = ImGui::GetStyle().DisplaySafeAreaPadding.y;
    EXPECT_NEAR(list->Size.y, viewport->WorkSize.y - 2 * safe, 1.0f);
    EXPECT_GE(list->Pos.y, viewport->WorkPos.y);
    // Entry 50 is the last line in view, the ones before it fill the list above it.
    const float pitch = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
    const float visible = list->Size.y - list->WindowPadding.y * 2;
    const float top_of_50 = pitch * 50 - list->Scroll.y;
    EXPECT_GE(top_of_50, visible - 2 * pitch);
    EXPECT_LE(top_of_50 + ImGui::GetFontSize(), visible + 1.0f);

    // One fewer keeps ImGui's height of eight entries.
    click(picker(Category::image_viewer));  // closes it
    ASSERT_EQ(open_list(), nullptr);
    rows.resize(kLongListOptions - 1);
    app().options[idx(Category::image_viewer)] = rows;
    app().pending[idx(Category::image_viewer)] = "viewer30";
    app().applied[idx(Category::image_viewer)] = "viewer30";
    click(picker(Category::image_viewer));
    const ImGuiWindow* short_list = open_list();
    ASSERT_NE(short_list, nullptr);
    EXPECT_NEAR(short_list->Size.y,
                pitch * 8 - ImGui::GetStyle().ItemSpacing.y + short_list->WindowPadding.y * 2,
                1.0f);
}

// ---- 4. messages and marks ------------------------------------------------------------------

// The line under a picker whose choice the desktop does not follow: muted, one line of the
// settings path's font, hidden while a new pick waits for Apply.
TEST_F(ScreenTest, TheLineOfWhatOpensInsteadIsMutedAndGivesWayToANewPick) {
    frames();
    const float plain = grid()->OuterRect.GetHeight();
    const Palette& palette = app().theme.palette;
    const ImU32 muted =
        packed_colour(readable_text(palette.muted, panel_colour(palette), {palette.fg}));
    const auto grid_drew_muted = [&] {
        const ImDrawList* list = grid()->OuterWindow->DrawList;
        return std::any_of(list->VtxBuffer.begin(), list->VtxBuffer.end(),
                           [&](const ImDrawVert& v) { return v.col == muted; });
    };
    EXPECT_FALSE(grid_drew_muted());

    app().opens_instead[idx(Category::image_viewer)] = "opens Eye of GNOME instead (mimeapps.list)";
    frames();
    EXPECT_TRUE(grid_drew_muted());
    EXPECT_NEAR(grid()->OuterRect.GetHeight() - plain, fonts_of_atlas().mono_weak->FontSize, 1.0f);
    EXPECT_TRUE(drew_glyph(grid()->OuterWindow, fonts_of_atlas().mono_weak, 'G'));

    app().pending[idx(Category::image_viewer)] = "another";
    frames();
    EXPECT_FALSE(grid_drew_muted());
    EXPECT_NEAR(grid()->OuterRect.GetHeight(), plain, 0.5f);
}

TEST_F(ScreenTest, ALongMessageWrapsAndTheGridGivesWay) {
    frames();
    const float central_before = window("central")->Size.y;
    const float status_before = window("status")->Size.y;
    std::string message;
    for (int i = 0; i < 30; ++i) message += "text_editor: cannot write /some/long/path; ";
    app().status_text = message;
    app().status_is_error = true;
    frames();
    const ImGuiWindow* status = window("status");
    const ImGuiWindow* central = window("central");
    const float line = fonts_of_atlas().mono->FontSize;
    EXPECT_GT(status->Size.y, status_before + 4 * line);
    EXPECT_FLOAT_EQ(central->Size.y + status->Size.y, central_before + status_before);
    // Every letter of the message stays inside the panel, left of Apply and right of the
    // toggle.
    const ImU32 danger = packed_colour(app().theme.palette.danger);
    float left = 1e9f, right = 0, bottom = 0;
    for (const ImDrawVert& v : status->DrawList->VtxBuffer) {
        if (v.col != danger) continue;
        left = std::min(left, v.pos.x);
        right = std::max(right, v.pos.x);
        bottom = std::max(bottom, v.pos.y);
    }
    EXPECT_GT(left, status->Pos.x + kSecondaryButtonWidth * 2);
    EXPECT_LE(right, status->Pos.x + status->Size.x - kPrimaryButtonWidth);
    EXPECT_LE(bottom, status->Pos.y + status->Size.y);
    // No tooltip hides the cause: the whole message is drawn, every character of it.
    EXPECT_GT(status->DrawList->VtxBuffer.Size, int(message.size()) * 3);
}

TEST_F(ScreenTest, UnappliedPicksAreMarkedUntilApplyOrRescan) {
    click(toggle_button());
    const ScreenFonts f = fonts_of_atlas();
    const ImGuiWindow* scroll = grid()->OuterWindow;
    EXPECT_FALSE(drew_glyph(scroll, f.name, 0x25CF));
    EXPECT_FALSE(drew_glyph(window("status"), f.body_strong, 0x25CF));
    pick(Category::terminal, other_row(Category::terminal));
    EXPECT_TRUE(pick_unapplied(app(), idx(Category::terminal)));
    EXPECT_FALSE(pick_unapplied(app(), idx(Category::browser)));
    EXPECT_TRUE(drew_glyph(scroll, f.name, 0x25CF));
    EXPECT_TRUE(drew_glyph(window("status"), f.body_strong, 0x25CF));
    click(rescan_button());
    EXPECT_FALSE(drew_glyph(scroll, f.name, 0x25CF));

    pick(Category::terminal, other_row(Category::terminal));
    EXPECT_TRUE(drew_glyph(scroll, f.name, 0x25CF));
    click(apply_button());
    EXPECT_FALSE(app().status_is_error) << app().status_text;
    EXPECT_FALSE(drew_glyph(scroll, f.name, 0x25CF));
    EXPECT_FALSE(drew_glyph(window("status"), f.body_strong, 0x25CF));
}

// ---- 5. layout ------------------------------------------------------------------------------

TEST_F(ScreenTest, PickerColumnTakesTheWidthLeftAndNothingIsClippedAt560) {
    for (const char* lang : {"en_US.UTF-8", "pt_BR.UTF-8"}) {
        standins_.env().set("LANG", lang);
        for (const float width : {560.0f, 680.0f, 1600.0f}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(int(width)));
            ImGui::GetIO().DisplaySize = ImVec2(width, 400);
            frames();
            const ImGuiTable* table = grid();
            const ImGuiWindow* scroll = table->OuterWindow;
            // The pickers (their cells less the cell padding) end inside the scroll area, left
            // of its scroll bar, and reach close to it: the column takes the width left.
            const float picker_right = table->Columns[1].MaxX - kGridSpacingX * 0.5f;
            EXPECT_LE(picker_right, scroll->InnerRect.Max.x + 0.5f);
            EXPECT_GE(picker_right, scroll->InnerRect.Max.x - kGridSpacingX);
            EXPECT_GE(table->Columns[1].WidthGiven, kGridMinColumnWidth);
            if (width >= 1600.0f) {
                EXPECT_GT(table->Columns[1].WidthGiven, 1000.0f);
            }
            // Every category name fits its column.
            EXPECT_GE(table->Columns[0].WidthGiven, kGridMinColumnWidth);
        }
    }
}

TEST_F(ScreenTest, ALabelTooLongEndsInAnEllipsisAndShowsWholeOnHover) {
    const std::string label = "Very Long Program Name " + std::string(200, 'x') + " (foo)";
    app().options[idx(Category::terminal)] = {{"foo", label}};
    app().pending[idx(Category::terminal)] = "foo";
    frames();
    const ImGuiTable* table = grid();
    const ImGuiWindow* scroll = table->OuterWindow;
    for (const ImDrawVert& v : scroll->DrawList->VtxBuffer) {
        EXPECT_LE(v.pos.x, table->Columns[1].MaxX + 0.5f);
    }
    EXPECT_TRUE(drew_glyph(scroll, fonts_of_atlas().body, 0x2026));
    // Hovering the face shows the whole label in a tooltip.
    ImGui::GetIO().MousePos = picker(Category::terminal);
    frames();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* tooltip = nullptr;
    for (ImGuiWindow* w : g.Windows) {
        if (w->Active && (w->Flags & ImGuiWindowFlags_Tooltip)) tooltip = w;
    }
    ASSERT_NE(tooltip, nullptr);
    EXPECT_GE(tooltip->DrawList->VtxBuffer.Size, int(label.size() - 30) * 4);
}

}  // namespace
}  // namespace vorlen

namespace vorlen {
namespace {

// ---- icons ----------------------------------------------------------------------------------

struct Drawn {
    std::vector<ImVec2> glyphs;  // corners of the text's glyphs, in drawing order
    std::vector<ImRect> images;  // the quads drawn with the icon texture
    ImRect placeholders{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f)};  // around all of them
    int placeholder_vertices = 0;
};

const ImTextureID kFakeTexture = reinterpret_cast<ImTextureID>(std::uintptr_t{42});

Drawn drawn_in(const ImGuiWindow* window, const Palette& palette) {
    Drawn drawn;
    const ImU32 placeholder = option_icon_placeholder_colour(palette);
    const ImDrawList* list = window->DrawList;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback != nullptr) continue;
        ImRect bounds(ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f));
        for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
            const ImDrawVert& v =
                list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)])];
            if (cmd.TextureId == kFakeTexture) {
                bounds.Add(v.pos);
            } else if (v.col == placeholder) {
                drawn.placeholders.Add(v.pos);
                ++drawn.placeholder_vertices;
            } else if (v.uv.x != white.x || v.uv.y != white.y) {
                drawn.glyphs.push_back(v.pos);
            }
        }
        if (cmd.TextureId == kFakeTexture && cmd.ElemCount > 0) drawn.images.push_back(bounds);
    }
    return drawn;
}

TEST_F(ScreenTest, IconsStandBeforeTheNamesAndArrivingOnesMoveNothing) {
    app().options[idx(Category::terminal)] = {
        {.id = "foo", .label = "Foo (foo)", .icon = "foo-icon"},
        {.id = "bar", .label = "Bar (bar)"},
        {.id = "baz", .label = "Baz (baz)", .icon = "not-arrived"}};
    app().pending[idx(Category::terminal)] = "foo";
    EXPECT_EQ(app().selected_icon(Category::terminal), "foo-icon");

    IconTextures none;
    IconTextures arrived;
    arrived.textures["foo-icon"] = {42, 13 * 13 * 4};
    const auto face_and_list = [&](const IconTextures* icons) {
        icons_ = icons;
        frames();
        const Palette palette = app().theme.palette;
        const Drawn face = drawn_in(grid()->InnerWindow, palette);
        click(picker(Category::terminal));
        const Drawn list = drawn_in(open_list(), palette);
        click(picker(Category::terminal));  // closes it again
        return std::pair{face, list};
    };
    const auto [face_before, list_before] = face_and_list(&none);
    const auto [face_after, list_after] = face_and_list(&arrived);

    // The arrived icon is drawn once in the face and once in the list, a square of the text's
    // height at the left of the name.
    EXPECT_TRUE(face_before.images.empty());
    EXPECT_TRUE(list_before.images.empty());
    ASSERT_EQ(face_after.images.size(), 1u);
    ASSERT_EQ(list_after.images.size(), 1u);
    for (const ImRect& image : {face_after.images[0], list_after.images[0]}) {
        EXPECT_FLOAT_EQ(image.GetWidth(), kOptionIconSize);
        EXPECT_FLOAT_EQ(image.GetHeight(), kOptionIconSize);
        // On whole pixels (the test draws one pixel a point).
        EXPECT_EQ(image.Min.x, std::round(image.Min.x));
        EXPECT_EQ(image.Min.y, std::round(image.Min.y));
    }
    EXPECT_LT(face_after.images[0].Max.x, grid()->Columns[1].MinX + 30.0f);
    // Every glyph stays where it was: the placeholder took the icon's room.
    ASSERT_FALSE(face_before.glyphs.empty());
    ASSERT_EQ(face_before.glyphs.size(), face_after.glyphs.size());
    for (std::size_t i = 0; i < face_before.glyphs.size(); ++i) {
        EXPECT_EQ(face_before.glyphs[i].x, face_after.glyphs[i].x);
        EXPECT_EQ(face_before.glyphs[i].y, face_after.glyphs[i].y);
    }
    ASSERT_EQ(list_before.glyphs.size(), list_after.glyphs.size());
    for (std::size_t i = 0; i < list_before.glyphs.size(); ++i) {
        EXPECT_EQ(list_before.glyphs[i].x, list_after.glyphs[i].x);
        EXPECT_EQ(list_before.glyphs[i].y, list_after.glyphs[i].y);
    }
    // No glyph of the entry's name overlaps its icon or the gap after it.
    const ImRect icon = list_after.images[0];
    for (const ImVec2& glyph : list_after.glyphs) {
        if (glyph.y <= icon.Min.y || glyph.y >= icon.Max.y) continue;
        EXPECT_FALSE(glyph.x > icon.Min.x && glyph.x < icon.Max.x + kOptionIconGap - 1.0f)
            << glyph.x;
    }
    // The placeholders: one in each of the eleven faces, the first (the terminal's) where its
    // icon goes, ten once that icon arrived; one in the list for each entry without an arrived
    // icon (three, then two), each the icon's square (less the half point of its smoothed edge).
    const ImRect face_icon = face_after.images[0];
    ASSERT_GT(face_after.placeholder_vertices, 0);
    EXPECT_EQ(face_before.placeholder_vertices * 10, face_after.placeholder_vertices * 11);
    EXPECT_NEAR(face_before.placeholders.Min.x, face_icon.Min.x, 0.51f);
    EXPECT_NEAR(face_before.placeholders.Min.y, face_icon.Min.y, 0.51f);
    ASSERT_GT(list_after.placeholder_vertices, 0);
    EXPECT_EQ(list_before.placeholder_vertices * 2, list_after.placeholder_vertices * 3);
    EXPECT_NEAR(list_before.placeholders.GetWidth(), kOptionIconSize, 1.01f);
    EXPECT_NEAR(list_before.placeholders.Min.x, icon.Min.x, 0.51f);
    EXPECT_GT(list_before.placeholders.GetHeight(), 2.5f * kOptionIconSize);
    icons_ = nullptr;
}

TEST_F(ScreenTest, ThePickerFaceShowsTheIconOfTheRowItShows) {
    app().options[idx(Category::terminal)] = {
        {.id = "foo", .label = "Foo (foo)", .icon = "foo-icon"},
        {.id = "bar", .label = "Bar (bar)"}};
    struct Case {
        const char* pending;
        const char* icon;
    };
    for (const Case& c :
         {Case{"foo", "foo-icon"}, Case{"bar", ""}, Case{"gone", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.pending);
        app().pending[idx(Category::terminal)] = c.pending;
        EXPECT_EQ(app().selected_icon(Category::terminal), c.icon);
    }
    // The browser's system-default row has no icon.
    app().pending[idx(Category::browser)] = "";
    EXPECT_EQ(app().selected_icon(Category::browser), "");
}

}  // namespace
}  // namespace vorlen
