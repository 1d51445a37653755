// The selector's screen.
//
// Index:
//   - helpers: colours, fonts, spaces and the two button looks
//   - draw_header: title and settings path
//   - draw_status_row: Rescan, Show all / Only installed, the status message and Apply
//   - draw_category_grid: the scroll area with one name and one picker per category
//   - selector_frame: theme refresh and the three fixed panels

#include "gui/screen.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "gui/fonts.h"
#include "gui/selector_app.h"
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

// Draws the text as it stands (no "##" rule) inside the box, offset by the padding and clipped
// to the box, in the style's text colour.
void draw_plain_text(ImDrawList* list, ImVec2 min, ImVec2 max, ImVec2 padding,
                     std::string_view text) {
    list->PushClipRect(min, max, true);
    list->AddText(ImVec2(min.x + padding.x, min.y + padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                  text.data(), text.data() + text.size());
    list->PopClipRect();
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

struct ButtonLook {
    Color fill, text, outline;
    float min_width;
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
// stays the same when hovered or held, as the look fixes it.
bool styled_button(std::string_view text, std::string_view id, const ButtonLook& look) {
    const float width = button_width(text, look);
    const ImVec4 fill = to_imgui(look.fill);
    ImGui::PushFont(fonts().body_strong);
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(look.text));
    ImGui::PushStyleColor(ImGuiCol_Border, to_imgui(look.outline));
    ImGui::PushStyleColor(ImGuiCol_BorderShadow, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, kButtonRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ImGui::Button(with_id(text, id).c_str(), ImVec2(width, kButtonHeight));
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(6);
    ImGui::PopFont();
    return clicked;
}

// Heights of the two edge panels, known before they are laid out so that the central panel
// can take what remains between them.
float header_height() {
    const ScreenFonts f = fonts();
    return ImGui::GetStyle().WindowPadding.y * 2.0f + 8.0f + line_height(f.title) + 2.0f +
           line_height(f.mono_weak) + 6.0f;
}

float status_height() {
    return ImGui::GetStyle().WindowPadding.y * 2.0f + 4.0f +
           std::max(kButtonHeight, line_height(fonts().mono)) + 4.0f;
}

// A panel: a fixed, undecorated window over part of the viewport.
bool begin_panel(const char* id, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    constexpr ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBringToFrontOnFocus;
    return ImGui::Begin(id, nullptr, flags);
}

}  // namespace

// ---- draw_header ----------------------------------------------------------------------------

void draw_header(SelectorApp& /*app*/, const Palette& palette) {
    const ScreenFonts f = fonts();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    space(8.0f);
    ImGui::PushFont(f.title);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(palette.accent));
    ImGui::TextUnformatted(localized(kTitle).data());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    space(2.0f);
    // Worked out every frame, so it follows the environment of the process.
    const std::string line = std::string(localized(kStateLabel)) + ": " + defaults_json_path();
    ImGui::PushFont(f.mono_weak);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    space(6.0f);
    ImGui::PopStyleVar();
}

// ---- draw_status_row ------------------------------------------------------------------------

void draw_status_row(SelectorApp& app, const Palette& palette) {
    const ScreenFonts f = fonts();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    space(4.0f);
    const float row_y = ImGui::GetCursorPosY();

    if (styled_button(localized(kRescan), "rescan", secondary_look(palette))) app.rebuild();
    ImGui::SameLine(0.0f, 6.0f);
    const std::string_view toggle = localized(app.show_all ? kOnlyInstalled : kShowAll);
    if (styled_button(toggle, "show_all", secondary_look(palette))) {
        app.show_all = !app.show_all;
        app.rebuild();
    }
    ImGui::SameLine(0.0f, 0.0f);
    const float free_left = ImGui::GetCursorScreenPos().x + ImGui::GetStyle().ItemSpacing.x;

    // The rest of the row is laid out from the right edge: Apply, then the message before it.
    const ButtonLook primary = primary_look(palette);
    const std::string_view apply = localized(kApply);
    const float apply_x = ImGui::GetWindowContentRegionMax().x - button_width(apply, primary);
    ImGui::SetCursorPos(ImVec2(std::max(apply_x, ImGui::GetCursorPosX()), row_y));
    const float apply_screen_x = ImGui::GetCursorScreenPos().x;
    if (styled_button(apply, "apply", primary)) app.apply_choices();

    // After the button, so the frame of an Apply click already shows its message.
    if (!app.status_text.empty()) {
        const char* text = app.status_text.c_str();
        const char* text_end = text + app.status_text.size();
        ImGui::PushFont(f.mono);
        const ImVec2 size = ImGui::CalcTextSize(text, text_end);
        const float right = apply_screen_x - 10.0f;
        const float top = ImGui::GetWindowPos().y + row_y + (kButtonHeight - size.y) * 0.5f;
        const ImVec2 min(std::max(free_left, right - size.x), top);
        const ImVec2 max(right, top + size.y);
        const Color colour = app.status_is_error ? palette.danger : palette.accent;
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(colour));
        // A message wider than the space left is cut with an ellipsis; hovering shows it whole.
        if (max.x > min.x) {
            ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), min, max, max.x, max.x, text,
                                      text_end, &size);
        }
        ImGui::PopStyleColor();
        ImGui::PopFont();
        if (right - free_left < size.x && ImGui::IsMouseHoveringRect(min, max)) {
            ImGui::SetTooltip("%s", text);
        }
    }
    ImGui::SetCursorPosY(row_y + kButtonHeight);
    space(4.0f);
    ImGui::PopStyleVar();
}

// ---- draw_category_grid ---------------------------------------------------------------------

void draw_category_grid(SelectorApp& app, const Palette& palette) {
    const ScreenFonts f = fonts();
    const Lang lang = current_lang();
    const ImVec2 item_spacing = ImGui::GetStyle().ItemSpacing;
    // Vertical scrolling only; it fills the central panel whatever the grid's size.
    if (ImGui::BeginChild("scroll", ImVec2(0.0f, 0.0f), false)) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        space(4.0f);
        float name_width = kGridMinColumnWidth;
        ImGui::PushFont(f.name);
        for (Category category : kAllCategories) {
            const std::string_view label = category_label(category, lang);
            name_width = std::max(name_width,
                                  ImGui::CalcTextSize(label.data(), label.data() + label.size()).x);
        }
        ImGui::PopFont();

        // Cell padding is half the spacing between cells: ImGui pads both sides of each cell.
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                            ImVec2(kGridSpacingX * 0.5f, kGridSpacingY * 0.5f));
        if (ImGui::BeginTable("category_grid", 2, ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, name_width);
            ImGui::TableSetupColumn("picker", ImGuiTableColumnFlags_WidthFixed,
                                    std::max(kGridMinColumnWidth, kPickerWidth));
            for (Category category : kAllCategories) {
                const std::size_t index = category_index(category);
                // The minimum row height counts the cell padding above and below the line.
                ImGui::TableNextRow(ImGuiTableRowFlags_None, kCategoryLineHeight + kGridSpacingY);

                ImGui::TableNextColumn();
                const std::string_view label = category_label(category, lang);
                ImGui::PushFont(f.name);
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                                     (kCategoryLineHeight - line_height(f.name)) * 0.5f);
                ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(palette.accent));
                ImGui::TextUnformatted(label.data(), label.data() + label.size());
                ImGui::PopStyleColor();
                ImGui::PopFont();

                ImGui::TableNextColumn();
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                                     (kCategoryLineHeight - ImGui::GetFrameHeight()) * 0.5f);
                ImGui::SetNextItemWidth(kPickerWidth);
                std::string pending = app.pending[index];
                const std::string face = app.selected_text(category);
                const std::string id = "###" + std::string(category_key(category));
                // The drop-down list keeps the style's spacing between its entries.
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, item_spacing);
                // ImGui would hide whatever follows "##" in a text it takes as a label, and
                // program names come from the user's desktop entries: the face and the entries
                // are drawn as plain text over their widgets.
                ImDrawList* grid_list = ImGui::GetWindowDrawList();
                const ImVec2 face_min = ImGui::GetCursorScreenPos();
                const bool open = ImGui::BeginCombo(id.c_str(), "");
                draw_plain_text(grid_list, face_min,
                                ImVec2(face_min.x + kPickerWidth - ImGui::GetFrameHeight(),
                                       face_min.y + ImGui::GetFrameHeight()),
                                ImGui::GetStyle().FramePadding, face);
                if (open) {
                    const auto& options = app.options[index];
                    bool focused = false;
                    for (std::size_t row = 0; row < options.size(); ++row) {
                        const bool selected = options[row].id == pending;
                        ImGui::PushID(static_cast<int>(row));
                        const bool clicked = ImGui::Selectable("##entry", selected);
                        // The entry's box reaches half the item spacing beyond its text.
                        const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
                        draw_plain_text(
                            ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(),
                            ImGui::GetItemRectMax(),
                            ImVec2(std::floor(spacing.x * 0.5f), std::floor(spacing.y * 0.5f)),
                            options[row].label);
                        if (clicked && options[row].id != pending) pending = options[row].id;
                        // The list opens at the first selected entry, the one its face shows.
                        if (selected && !focused) {
                            ImGui::SetItemDefaultFocus();
                            focused = true;
                        }
                        ImGui::PopID();
                    }
                    ImGui::EndCombo();
                }
                ImGui::PopStyleVar();
                app.pending[index] = pending;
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

void selector_frame(SelectorApp& app) {
    refresh_theme(app.theme, ImGui::GetStyle());
    const Palette palette = app.theme.palette;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->WorkPos;
    const float width = viewport->WorkSize.x;
    const float header = header_height();
    const float status = status_height();
    const float central = std::max(0.0f, viewport->WorkSize.y - header - status);

    // The edge panels are laid out before the central one, which takes the space between.
    if (begin_panel("header", origin, ImVec2(width, header))) draw_header(app, palette);
    ImGui::End();
    if (begin_panel("status", ImVec2(origin.x, origin.y + viewport->WorkSize.y - status),
                    ImVec2(width, status))) {
        draw_status_row(app, palette);
    }
    ImGui::End();
    if (begin_panel("central", ImVec2(origin.x, origin.y + header), ImVec2(width, central))) {
        draw_category_grid(app, palette);
    }
    ImGui::End();
}

}  // namespace vorlen
