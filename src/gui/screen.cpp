// The selector's screen.
//
// Index:
//   - helpers: colours, fonts, spaces, text that fits, the two button looks, keyboard focus
//   - draw_header: title and settings path
//   - draw_status_row: Rescan, Show all / Only installed, the status message and Apply
//   - draw_category_grid: the scroll area with one name and one picker per category
//   - selector_frame: theme refresh and the three fixed panels
//   - characters: what the font atlas must hold

#include "gui/screen.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "gui/fonts.h"
#include "gui/option_icon.h"
#include "gui/option_list.h"
#include "gui/selector_app.h"
#include "gui/text_drawing.h"
#include "paths/paths.h"
#include "theme/theme.h"
#include "theme/visuals.h"

namespace vorlen {

namespace {

// ---- helpers --------------------------------------------------------------------------------

constexpr TextPair kTitle{"Aplicativos padrão", "Default applications"};
constexpr TextPair kStateLabel{"Estado", "State"};
constexpr TextPair kRescan{"Reescanear", "Rescan"};
constexpr TextPair kShowAll{"Mostrar todos", "Show all"};
constexpr TextPair kOnlyInstalled{"Só instalados", "Only installed"};
constexpr TextPair kApply{"Aplicar", "Apply"};

ScreenFonts fonts() { return screen_fonts(*ImGui::GetIO().Fonts); }

ImU32 packed(Color colour) { return ImGui::ColorConvertFloat4ToU32(to_imgui(colour)); }

std::string settings_line() {
    return std::string(localized(kStateLabel)) + ": " + defaults_json_path();
}

// The height of one line of a font in logical points (the atlas is rasterised at the output's
// scale and drawn at its inverse).
float line_height(const ImFont* font) {
    const ImFont* used = font != nullptr ? font : ImGui::GetFont();
    return used->FontSize * ImGui::GetIO().FontGlobalScale;
}

// Vertical space; the panels lay their items out with no item spacing of their own.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// A label with a stable id: the text changes with the language, the id does not.
std::string with_id(std::string_view text, std::string_view id) {
    std::string label(text);
    label += "###";
    label += id;
    return label;
}

// ---- keyboard focus -------------------------------------------------------------------------

// The focusable widgets in reading order: the pickers, then the status row's buttons.
constexpr int kRescanFocus = int(kCategoryCount);
constexpr int kToggleFocus = kRescanFocus + 1;
constexpr int kApplyFocus = kRescanFocus + 2;
constexpr int kFocusCount = kApplyFocus + 1;

struct KeyboardFocus {
    int step = 0;                               // asked by move_focus, taken by the next frame
    int target = -1;                            // the widget that takes the focus this frame
    std::array<ImGuiID, kFocusCount> ids = {};  // each widget's id, as last drawn
};
KeyboardFocus focus;

// Works out at the start of a frame which widget, if any, takes the focus in it.
void plan_focus() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    focus.target = -1;
    if (g.FrameCount == 1) {
        focus = KeyboardFocus{};
        focus.target = 0;  // the first picker, ringed from the first frame
        return;
    }
    if (focus.step == 0) return;
    const int step = focus.step;
    focus.step = 0;
    if (!g.OpenPopupStack.empty()) return;
    int current = -1;
    for (int i = 0; i < kFocusCount; ++i) {
        if (g.NavId != 0 && focus.ids[i] == g.NavId) current = i;
    }
    if (current < 0) {
        focus.target = step > 0 ? 0 : kFocusCount - 1;
    } else {
        focus.target = ((current + step) % kFocusCount + kFocusCount) % kFocusCount;
    }
}

// Called just before a focusable widget with this id is added at the cursor: gives it the focus
// when planned, with the ring shown and the widget scrolled into view.
void focus_point(int index, ImGuiID id, ImVec2 size) {
    focus.ids[static_cast<std::size_t>(index)] = id;
    if (focus.target != index) return;
    focus.target = -1;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImRect rect(min, ImVec2(min.x + size.x, min.y + size.y));
    ImGui::FocusWindow(window);
    ImGui::SetFocusID(id, window);
    window->NavRectRel[0] = ImRect(ImVec2(rect.Min.x - window->Pos.x, rect.Min.y - window->Pos.y),
                                   ImVec2(rect.Max.x - window->Pos.x, rect.Max.y - window->Pos.y));
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
    ImGui::ScrollToBringRectIntoView(window, rect);
}

// ---- buttons --------------------------------------------------------------------------------

struct ButtonLook {
    Color fill, text, outline;
    float min_width;
    float outline_width = 1.0f;
};

ButtonLook secondary_look(const Palette& palette) {
    return {palette.surface, palette.fg, palette.border, kSecondaryButtonWidth};
}

ButtonLook primary_look(const Palette& palette) {
    return {palette.accent, palette.bg, palette.focus, kPrimaryButtonWidth};
}

float button_width(std::string_view text, const ButtonLook& look) {
    ImGui::PushFont(fonts().body_strong);
    const float text_width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    ImGui::PopFont();
    return std::max(look.min_width, text_width + ImGui::GetStyle().FramePadding.x * 2.0f);
}

// A button with its frame always drawn in the look's colours, whatever the style says; the fill
// stays the same when hovered or held, as the look fixes it. Its text takes the look's colour,
// or another that stays readable on the fill.
bool styled_button(std::string_view text, std::string_view id, const ButtonLook& look,
                   const Palette& palette, int focus_index) {
    const float width = button_width(text, look);
    const Color panel = panel_colour(palette);
    const Color fill = over(look.fill, panel);
    const Color other_text = look.text == palette.fg ? palette.bg : palette.fg;
    const ImVec4 fill_colour = to_imgui(look.fill);
    ImGui::PushFont(fonts().body_strong);
    ImGui::PushStyleColor(ImGuiCol_Button, fill_colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill_colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill_colour);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(readable_text(look.text, fill, {other_text})));
    ImGui::PushStyleColor(ImGuiCol_Border, to_imgui(edge_colour(palette, look.outline, panel)));
    ImGui::PushStyleColor(ImGuiCol_BorderShadow, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_NavHighlight,
                          to_imgui(focus_ring_colour(palette, look.fill, panel)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, kButtonRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, look.outline_width);
    const std::string label = with_id(text, id);
    focus_point(focus_index, ImGui::GetID(label.c_str()), ImVec2(width, kButtonHeight));
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(width, kButtonHeight));
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(7);
    ImGui::PopFont();
    return clicked;
}

// ---- panels ---------------------------------------------------------------------------------

// Heights of the two edge panels, known before they are laid out so that the central panel
// can take what remains between them.
float header_height() {
    const ScreenFonts f = fonts();
    return ImGui::GetStyle().WindowPadding.y * 2.0f + 8.0f + line_height(f.title) + 2.0f +
           line_height(f.mono_weak) + 6.0f;
}

// Where the status row puts its parts, in points from the panel's content origin.
struct StatusLayout {
    float apply_x = 0;        // left edge of Apply
    float message_left = 0;   // the message's room: from here ...
    float message_right = 0;  // ... to here
    float message_height = 0;
    float row_height = kButtonHeight;  // the buttons and the message, side by side
};

StatusLayout status_layout(const SelectorApp& app, const Palette& palette, float content_width) {
    StatusLayout layout;
    const ButtonLook secondary = secondary_look(palette);
    const float buttons = button_width(localized(kRescan), secondary) + 6.0f +
                          button_width(localized(app.show_all ? kOnlyInstalled : kShowAll),
                                       secondary);
    std::string apply(localized(kApply));
    if (app_has_unapplied_picks(app)) apply = std::string(kUnappliedMark) + " " + apply;
    layout.apply_x = std::max(buttons, content_width - button_width(apply, primary_look(palette)));
    layout.message_left = buttons + 10.0f;
    layout.message_right = layout.apply_x - 10.0f;
    if (!app.status_text.empty()) {
        ImGui::PushFont(fonts().mono);
        const float room = std::max(1.0f, layout.message_right - layout.message_left);
        const std::string message = status_message(app);
        const char* text = message.c_str();
        layout.message_height = ImGui::CalcTextSize(text, text + message.size(), false, room).y;
        ImGui::PopFont();
    }
    layout.row_height = std::max(kButtonHeight, layout.message_height);
    return layout;
}

float status_height(const SelectorApp& app, const Palette& palette, float panel_width) {
    const float content = panel_width - ImGui::GetStyle().WindowPadding.x * 2.0f;
    return ImGui::GetStyle().WindowPadding.y * 2.0f + 4.0f +
           status_layout(app, palette, content).row_height + 4.0f;
}

// A panel: a fixed, undecorated window over part of the viewport.
bool begin_panel(const char* id, ImVec2 pos, ImVec2 size, bool wheel_scrolls = false) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (!wheel_scrolls) flags |= ImGuiWindowFlags_NoScrollWithMouse;
    return ImGui::Begin(id, nullptr, flags);
}

}  // namespace

bool app_has_unapplied_picks(const SelectorApp& app) {
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        if (pick_unapplied(app, i)) return true;
    }
    return false;
}

std::string status_message(const SelectorApp& app) {
    if (!app.status_is_error || app.status_text.empty() ||
        app.status_text.starts_with(kErrorMark)) {
        return app.status_text;
    }
    return std::string(kErrorMark) + " " + app.status_text;
}

bool pick_unapplied(const SelectorApp& app, std::size_t index) {
    // An empty pick is the built-in default (the browser's system default row), as Apply
    // counts it.
    const std::string_view builtin = builtin_default(kAllCategories[index]);
    const auto normal = [&](const std::string& id) {
        return id.empty() ? std::string(builtin) : id;
    };
    // A choice that Apply could not save, or saved but could not carry to the desktop, still
    // waits for it.
    return normal(app.pending[index]) != normal(app.applied[index]) || app.unsaved[index] ||
           app.not_applied[index];
}

void move_focus(int step) { focus.step += step > 0 ? 1 : -1; }

// ---- draw_header ----------------------------------------------------------------------------

void draw_header(SelectorApp& /*app*/, const Palette& palette) {
    const ScreenFonts f = fonts();
    const Color panel = panel_colour(palette);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    space(8.0f);
    ImGui::PushFont(f.title);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(readable_text(palette.accent, panel, {palette.fg})));
    ImGui::TextUnformatted(localized(kTitle).data());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    space(2.0f);
    // Worked out every frame, so it follows the environment of the process. A path too long for
    // the window ends in an ellipsis and shows whole on hover.
    const std::string line = settings_line();
    ImGui::PushFont(f.mono_weak);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = at.x + ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(std::max(1.0f, right - at.x), line_height(f.mono_weak)));
    const bool cut = draw_fitting_text(ImGui::GetWindowDrawList(), at, right, line,
                                       readable_text(palette.muted, panel, {palette.fg}));
    ImGui::PopFont();
    if (cut && ImGui::IsItemHovered()) whole_text_tooltip(line, palette);
    space(6.0f);
    ImGui::PopStyleVar();
}

// ---- draw_status_row ------------------------------------------------------------------------

void draw_status_row(SelectorApp& app, const Palette& palette) {
    const ScreenFonts f = fonts();
    const Color panel = panel_colour(palette);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    space(4.0f);
    const float row_y = ImGui::GetCursorPosY();
    const float origin_x = ImGui::GetCursorPosX();
    const StatusLayout layout =
        status_layout(app, palette, ImGui::GetContentRegionAvail().x);
    const float button_y = row_y + (layout.row_height - kButtonHeight) * 0.5f;

    ImGui::SetCursorPosY(button_y);
    // While an Apply runs, the buttons take no input; the message says what it is doing.
    ImGui::BeginDisabled(app.applying);
    if (styled_button(localized(kRescan), "rescan", secondary_look(palette), palette,
                      kRescanFocus)) {
        app.rebuild();
    }
    ImGui::SameLine(0.0f, 6.0f);
    const std::string_view toggle = localized(app.show_all ? kOnlyInstalled : kShowAll);
    if (styled_button(toggle, "show_all", secondary_look(palette), palette, kToggleFocus)) {
        app.show_all = !app.show_all;
        app.rebuild();
    }

    // Apply at the right edge, emphasised while a pick waits for it: the mark before its text
    // and a stronger outline.
    ButtonLook primary = primary_look(palette);
    const bool unapplied = app_has_unapplied_picks(app);
    std::string apply(localized(kApply));
    if (unapplied) {
        apply = std::string(kUnappliedMark) + " " + apply;
        primary.outline = readable_text(palette.fg, panel, {palette.bg});
        primary.outline_width = 2.0f;
    }
    ImGui::SetCursorPos(ImVec2(origin_x + layout.apply_x, button_y));
    if (styled_button(apply, "apply", primary, palette, kApplyFocus)) {
        if (app.apply_elsewhere) {
            app.apply_requested = true;
        } else {
            app.apply_choices();
        }
    }
    ImGui::EndDisabled();

    // After the button, so the frame of an Apply click already shows its message. A message too
    // long for the room left of Apply wraps onto as many lines as it needs; the panel grows.
    if (!app.status_text.empty()) {
        const std::string message = status_message(app);
        const char* text = message.c_str();
        const char* text_end = text + message.size();
        ImGui::PushFont(f.mono);
        const float room = std::max(1.0f, layout.message_right - layout.message_left);
        const ImVec2 size = ImGui::CalcTextSize(text, text_end, false, room);
        const ImVec2 window = ImGui::GetWindowPos();
        const float scroll_y = ImGui::GetScrollY();
        // One line stands right beside Apply; wrapped lines start at the room's left edge.
        const float left = size.x <= room && ImGui::CalcTextSize(text, text_end).x <= room
                               ? layout.message_right - size.x
                               : layout.message_left;
        const ImVec2 at(window.x + origin_x + left,
                        window.y + row_y - scroll_y + (layout.row_height - size.y) * 0.5f);
        // A message about picks the user has changed since is muted: it no longer describes
        // the window.
        const Color colour =
            app.status_outdated()
                ? readable_text(palette.muted, panel, {palette.fg})
                : readable_text(app.status_is_error ? palette.danger : palette.accent, panel,
                                {palette.fg});
        ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at,
                                            packed(colour), text, text_end, room);
        ImGui::PopFont();
    }
    ImGui::SetCursorPosY(row_y + layout.row_height);
    space(4.0f);
    ImGui::PopStyleVar();
}

// ---- draw_category_grid ---------------------------------------------------------------------

namespace {

// One picker: the face shows the pending choice's label, cut with an ellipsis when it does not
// fit; the open list shows every option the same way, with the whole label on hover.
void draw_picker(SelectorApp& app, Category category, const Palette& palette,
                 const ImVec2 item_spacing, const IconTextures* icons) {
    const std::size_t index = category_index(category);
    const Color panel = panel_colour(palette);
    const Color face_fill = over(palette.surface, panel);
    const Color hover_fill = hover_fill_colour(palette, panel);
    const Color face_hover = over(hover_fill, panel);
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetNextItemWidth(width);
    std::string pending = app.pending[index];
    const std::string face = app.selected_text(category);
    const std::string id = "###" + std::string(category_key(category));
    // The drop-down list keeps the style's spacing between its entries.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, item_spacing);
    ImGui::PushStyleColor(ImGuiCol_NavHighlight,
                          to_imgui(focus_ring_colour(palette, palette.surface, panel)));
    ImDrawList* grid_list = ImGui::GetWindowDrawList();
    const ImVec2 face_min = ImGui::GetCursorScreenPos();
    const float frame = ImGui::GetFrameHeight();
    focus_point(int(index), ImGui::GetID(id.c_str()), ImVec2(width, frame));
    // The picker's edge, and the list's border when it opens, stand out from the panel; the
    // hover fill from the panel too. The arrow is drawn below with the face's text, once it is
    // known which fill the face got.
    ImGui::PushStyleColor(ImGuiCol_Border, to_imgui(edge_colour(palette, palette.border, panel)));
    ImGui::PushStyleColor(ImGuiCol_BorderShadow, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, to_imgui(hover_fill));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    size_option_list(app.options[index].size());
    const bool open = ImGui::BeginCombo(id.c_str(), "", ImGuiComboFlags_NoArrowButton);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    const bool face_hovered = ImGui::IsItemHovered();
    // ImGui would hide whatever follows "##" in a text it takes as a label, and program names
    // come from the user's desktop entries: the face and the entries are drawn as plain text
    // over their widgets.
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const Color face_text =
        readable_text(palette.fg, face_hovered ? face_hover : face_fill, {palette.bg});
    grid_list->PushClipRect(face_min, ImVec2(face_min.x + width, face_min.y + frame), true);
    const float face_icon = draw_option_icon(
        grid_list, ImVec2(face_min.x + padding.x, face_min.y + (frame - kOptionIconSize) * 0.5f),
        app.selected_icon(category), icons, palette);
    const bool face_cut = draw_fitting_text(
        grid_list, ImVec2(face_min.x + padding.x + face_icon, face_min.y + padding.y),
        face_min.x + width - frame - padding.x, face, face_text);
    // The arrow where ImGui puts it, in the face's text colour.
    ImGui::RenderArrow(grid_list,
                       ImVec2(face_min.x + width - frame + padding.y, face_min.y + padding.y),
                       packed(face_text), ImGuiDir_Down, 1.0f);
    grid_list->PopClipRect();
    if (face_cut && face_hovered && !open) whole_text_tooltip(face, palette);

    if (open) {
        draw_option_list(app.options[index], pending, palette, icons);
        ImGui::EndCombo();
    }
    ImGui::PopStyleVar();
    app.pending[index] = pending;

    // Under the picker, what the desktop opens instead of the recorded choice; a new pick hides
    // it until Apply.
    const std::string& note = app.opens_instead[index];
    if (!note.empty() && !pick_unapplied(app, index)) {
        ImGui::PushFont(fonts().mono_weak);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float right = at.x + ImGui::GetContentRegionAvail().x;
        ImGui::Dummy(ImVec2(std::max(1.0f, right - at.x), line_height(fonts().mono_weak)));
        const bool cut =
            draw_fitting_text(ImGui::GetWindowDrawList(), ImVec2(at.x + padding.x, at.y), right,
                              note, readable_text(palette.muted, panel, {palette.fg}));
        ImGui::PopFont();
        if (cut && ImGui::IsItemHovered()) whole_text_tooltip(note, palette);
    }
}

}  // namespace

void draw_category_grid(SelectorApp& app, const Palette& palette, const IconTextures* icons) {
    const ScreenFonts f = fonts();
    const Lang lang = current_lang();
    const Color panel = panel_colour(palette);
    const ImVec2 item_spacing = ImGui::GetStyle().ItemSpacing;
    // Vertical scrolling only; it fills the central panel whatever the grid's size.
    if (ImGui::BeginChild("scroll", ImVec2(0.0f, 0.0f), false)) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        space(4.0f);
        float name_width = 0.0f;
        ImGui::PushFont(f.name);
        for (Category category : kAllCategories) {
            const std::string_view label = category_label(category, lang);
            name_width = std::max(name_width,
                                  ImGui::CalcTextSize(label.data(), label.data() + label.size()).x);
        }
        ImGui::PopFont();
        name_width = std::max(kGridMinColumnWidth, kMarkWidth + name_width);
        const Color name_colour = readable_text(palette.accent, panel, {palette.fg});

        // Cell padding is half the spacing between cells: ImGui pads both sides of each cell.
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                            ImVec2(kGridSpacingX * 0.5f, kGridSpacingY * 0.5f));
        // The picker column takes the width the name column leaves.
        if (ImGui::BeginTable("category_grid", 2, ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, name_width);
            ImGui::TableSetupColumn("picker", ImGuiTableColumnFlags_WidthStretch);
            for (Category category : kAllCategories) {
                const std::size_t index = category_index(category);
                // The minimum row height counts the cell padding above and below the line.
                ImGui::TableNextRow(ImGuiTableRowFlags_None, kCategoryLineHeight + kGridSpacingY);

                ImGui::TableNextColumn();
                const std::string_view label = category_label(category, lang);
                ImGui::PushFont(f.name);
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                                     (kCategoryLineHeight - line_height(f.name)) * 0.5f);
                const ImVec2 at = ImGui::GetCursorScreenPos();
                if (pick_unapplied(app, index)) {
                    ImGui::GetWindowDrawList()->AddText(at, packed(name_colour), kUnappliedMark);
                }
                ImGui::SetCursorScreenPos(ImVec2(at.x + kMarkWidth, at.y));
                ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(name_colour));
                ImGui::TextUnformatted(label.data(), label.data() + label.size());
                ImGui::PopStyleColor();
                ImGui::PopFont();

                ImGui::TableNextColumn();
                // On a whole point, so the picker's 1-point edge lands on whole pixels rather
                // than blurred over two rows at half its strength.
                ImGui::SetCursorPosY(
                    ImGui::GetCursorPosY() +
                    std::floor((kCategoryLineHeight - ImGui::GetFrameHeight()) * 0.5f));
                ImGui::BeginDisabled(app.applying);
                draw_picker(app, category, palette, item_spacing, icons);
                ImGui::EndDisabled();
            }
            ImGui::EndTable();
        }
        ImGui::PopStyleVar();
        space(8.0f);
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();
}

// ---- selector_frame -------------------------------------------------------------------------

void selector_frame(SelectorApp& app, const IconTextures* icons) {
    refresh_theme(app.theme, ImGui::GetStyle());
    const Palette palette = app.theme.palette;
    plan_focus();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->WorkPos;
    const float width = viewport->WorkSize.x;
    const float header = header_height();
    // The status row grows with a long message, but leaves the grid two rows at least; beyond
    // that the message scrolls with the wheel.
    const float pitch = kCategoryLineHeight + kGridSpacingY;
    const float status_limit = std::max(0.0f, viewport->WorkSize.y - header - 2.0f * pitch -
                                                  ImGui::GetStyle().WindowPadding.y * 2.0f);
    const float status_wanted = status_height(app, palette, width);
    const float status = std::max(std::min(status_wanted, status_limit),
                                  std::min(status_wanted, kButtonHeight + 16.0f));
    const float central = std::max(0.0f, viewport->WorkSize.y - header - status);

    // The edge panels are laid out before the central one, which takes the space between.
    if (begin_panel("header", origin, ImVec2(width, header))) draw_header(app, palette);
    ImGui::End();
    if (begin_panel("status", ImVec2(origin.x, origin.y + viewport->WorkSize.y - status),
                    ImVec2(width, status), status < status_wanted)) {
        draw_status_row(app, palette);
    }
    ImGui::End();
    if (begin_panel("central", ImVec2(origin.x, origin.y + header), ImVec2(width, central))) {
        draw_category_grid(app, palette, icons);
    }
    ImGui::End();
}

// ---- characters -----------------------------------------------------------------------------

bool collect_screen_characters(const SelectorApp& app, CharacterSet& characters) {
    bool added = false;
    for (const TextPair* text : {&kTitle, &kStateLabel, &kRescan, &kShowAll, &kOnlyInstalled,
                                 &kApply}) {
        added |= characters.add_text(localized(*text));
    }
    added |= characters.add_text(kUnappliedMark);
    added |= characters.add_text(settings_line());
    const Lang lang = current_lang();
    for (Category category : kAllCategories) {
        added |= characters.add_text(category_label(category, lang));
        added |= characters.add_text(app.selected_text(category));
        for (const OptionRow& option : app.options[category_index(category)]) {
            added |= characters.add_text(option.label);
        }
        added |= characters.add_text(app.opens_instead[category_index(category)]);
    }
    added |= characters.add_text(status_message(app));
    added |= characters.add_text(list_filter_text());
    return added;
}

}  // namespace vorlen
