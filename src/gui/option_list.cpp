// The open list of a picker.
//
// Index:
//   - the filter: its text and the list it belongs to
//   - draw_option_entry: one entry, its selectable, its icon and its label
//   - draw_option_list: the keys, the filter line and the entries

#include "gui/option_list.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "gui/list_filter.h"
#include "gui/option_icon.h"
#include "gui/selector_app.h"
#include "gui/text_drawing.h"
#include "theme/theme.h"
#include "theme/visuals.h"

namespace vorlen {
namespace {

// ---- the filter ------------------------------------------------------------------------------

struct ListFilter {
    ImGuiID list = 0;  // the popup of the picker whose list the text was typed into
    std::string text;
    bool cleared = false;  // Escape emptied it since the last frame
};
ListFilter filter;

void erase_last_character(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}

bool key_pressed(ImGuiKey key, bool repeat) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
}

// The typed text, on a line of its own above the entries, with a caret after it.
void draw_filter_line(const Palette& palette) {
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const float height = ImGui::GetFontSize() + spacing.y;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(width, height));
    const ImVec2 max(min.x + width, min.y + height);
    const Color fill = over(palette.surface_alt, palette.bg);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(to_imgui(fill)));
    const Color text = readable_text(palette.fg, fill, {palette.bg});
    const ImVec2 at(min.x + std::floor(spacing.x * 0.5f), min.y + std::floor(spacing.y * 0.5f));
    const float caret_room = 3.0f;
    draw->PushClipRect(min, max, true);
    draw_fitting_text(draw, at, max.x - caret_room - spacing.x * 0.5f, filter.text, text);
    const float text_width =
        ImGui::CalcTextSize(filter.text.data(), filter.text.data() + filter.text.size()).x;
    const float caret_x = std::min(at.x + text_width + 1.0f, max.x - caret_room);
    draw->AddRectFilled(ImVec2(caret_x, at.y), ImVec2(caret_x + 1.0f, at.y + ImGui::GetFontSize()),
                        ImGui::ColorConvertFloat4ToU32(to_imgui(text)));
    draw->PopClipRect();
}

// ---- draw_option_entry -----------------------------------------------------------------------

// One entry of the list: a selectable with the option's icon and label drawn over it, the label
// as it stands, cut with an ellipsis when it does not fit and shown whole on hover or under the
// keyboard. True when it was clicked or activated.
bool draw_option_entry(const OptionRow& option, bool selected, ImGuiID entry_id,
                       const Palette& palette, const IconTextures* icons) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool clicked = ImGui::Selectable("##entry", selected);
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive() && hovered;
    // The fill the entry has now, as the selectable draws it.
    Color fill = palette.bg;
    if (held) {
        fill = palette.accent;
    } else if (hovered) {
        fill = hover_fill_colour(palette, palette.bg);
    } else if (selected) {
        fill = palette.accent;
    }
    fill = over(fill, palette.bg);
    const Color preferred = fill == over(palette.accent, palette.bg) ? palette.bg : palette.fg;
    const Color other = preferred == palette.bg ? palette.fg : palette.bg;
    // The entry's box reaches half the item spacing beyond its text.
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(min, max, true);
    const ImVec2 text_at(min.x + std::floor(spacing.x * 0.5f),
                         min.y + std::floor(spacing.y * 0.5f));
    const float icon = draw_option_icon(draw, text_at, option.icon, icons, palette);
    const bool cut = draw_fitting_text(draw, ImVec2(text_at.x + icon, text_at.y),
                                       max.x - std::floor(spacing.x * 0.5f), option.label,
                                       readable_text(preferred, fill, {other}));
    draw->PopClipRect();
    const bool keyboard_here = g.NavId == entry_id && !g.NavDisableHighlight;
    if (cut && (hovered || keyboard_here)) whole_text_tooltip(option.label, palette);
    return clicked;
}

}  // namespace

// ---- draw_option_list ------------------------------------------------------------------------

void size_option_list(std::size_t option_count) {
    if (option_count < kLongListOptions) return;
    // As tall as the window allows: ImGui keeps popups inside the viewport less its safe area.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float room = viewport->WorkSize.y - ImGui::GetStyle().DisplaySafeAreaPadding.y * 2.0f;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, std::max(1.0f, room)));
}

void draw_option_list(std::span<const OptionRow> options, std::string& pending,
                      const Palette& palette, const IconTextures* icons) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* list = ImGui::GetCurrentWindow();
    const bool appearing = ImGui::IsWindowAppearing();
    // Every picker's list is the same ImGui window; the popup id tells the pickers apart.
    const ImGuiID popup = g.OpenPopupStack.empty() ? 0 : g.OpenPopupStack.back().PopupId;
    if (appearing || filter.list != popup) {
        filter = ListFilter{};
        filter.list = popup;
    }

    // Typed characters extend the filter, Backspace takes the last one back. A Space with no
    // text yet is left to ImGui, which picks the entry under the keyboard with it.
    const bool keyboard = g.NavWindow == list;
    bool changed = filter.cleared;
    filter.cleared = false;
    if (keyboard) {
        for (const ImWchar typed : g.IO.InputQueueCharacters) {
            if (typed < 0x20 || typed == 0x7F || typed == IM_UNICODE_CODEPOINT_INVALID) continue;
            if (typed == ' ' && filter.text.empty()) continue;
            char utf8[5];
            filter.text += ImTextCharToUtf8(utf8, typed);
            changed = true;
        }
        if (!filter.text.empty() && key_pressed(ImGuiKey_Backspace, true)) {
            erase_last_character(filter.text);
            changed = true;
        }
    }
    const std::vector<std::size_t> shown = matching_rows(filter.text, options);
    const int count = int(shown.size());

    // Where the keyboard is among the entries shown, and where a key sends it: a new filter text
    // to the first match (or, emptied, back to the current entry), Home and End to the ends.
    int current = -1;
    for (int k = 0; k < count && keyboard; ++k) {
        ImGui::PushID(int(shown[std::size_t(k)]));
        if (ImGui::GetID("##entry") == g.NavId) current = k;
        ImGui::PopID();
    }
    int target = -1;
    if (changed && count > 0) {
        target = 0;
        for (int k = 0; k < count && filter.text.empty(); ++k) {
            if (options[shown[std::size_t(k)]].id == pending) {
                target = k;
                break;
            }
        }
    }
    if (count > 0 && keyboard) {
        if (key_pressed(ImGuiKey_Home, false)) target = 0;
        if (key_pressed(ImGuiKey_End, false)) target = count - 1;
    }
    // Enter with a filter picks the entry under the keyboard, which is the first match unless
    // the user moved on.
    int entered = -1;
    if (keyboard && !filter.text.empty() && count > 0 &&
        (key_pressed(ImGuiKey_Enter, false) || key_pressed(ImGuiKey_KeyPadEnter, false))) {
        entered = current >= 0 ? current : 0;
    }

    if (!filter.text.empty()) draw_filter_line(palette);
    ImGui::PushStyleColor(ImGuiCol_NavHighlight,
                          to_imgui(focus_ring_colour(palette, palette.accent, palette.bg)));
    // The entry under the pointer stands out from the list as a boundary does.
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered,
                          to_imgui(hover_fill_colour(palette, palette.bg)));
    const bool long_list = options.size() >= kLongListOptions;
    bool focused = false;
    for (int k = 0; k < count; ++k) {
        const OptionRow& option = options[shown[std::size_t(k)]];
        const bool selected = option.id == pending;
        // Ids by place in the whole list, so an entry keeps its id while the filter changes.
        ImGui::PushID(int(shown[std::size_t(k)]));
        const ImGuiID entry_id = ImGui::GetID("##entry");
        if (k == target) {
            ImGui::SetFocusID(entry_id, list);
            g.NavDisableHighlight = false;
            g.NavDisableMouseHover = true;
        }
        const bool clicked = draw_option_entry(option, selected, entry_id, palette, icons);
        if (k == target) ImGui::SetScrollHereY(0.5f);
        if (clicked && option.id != pending) pending = option.id;
        // The list opens at the first selected entry, the one its face shows; a long list
        // opens scrolled so that the entries before it show too.
        if (selected && !focused) {
            ImGui::SetItemDefaultFocus();
            if (appearing && long_list) ImGui::SetScrollHereY(1.0f);
            focused = true;
        }
        ImGui::PopID();
    }
    ImGui::PopStyleColor(2);
    if (entered >= 0) {
        pending = options[shown[std::size_t(entered)]].id;
        ImGui::CloseCurrentPopup();
    }
}

bool list_filter_active() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return g != nullptr && !g->OpenPopupStack.empty() && !filter.text.empty();
}

void clear_list_filter() {
    filter.text.clear();
    filter.cleared = true;
}

const std::string& list_filter_text() {
    static const std::string none;
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return g != nullptr && !g->OpenPopupStack.empty() ? filter.text : none;
}

}  // namespace vorlen
