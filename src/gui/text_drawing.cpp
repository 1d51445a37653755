/*
 * Puts text on screen through ImGui without label parsing, either cut at a right edge or wrapped
 * whole in a tooltip.
 */
#include "gui/text_drawing.h"

#include <imgui_internal.h>

#include "theme/visuals.h"

namespace vorlen {

bool draw_fitting_text(ImDrawList* list, ImVec2 min, float right, std::string_view text,
                       Color colour) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end);
    const ImVec2 max(right, min.y + size.y);
    // With no width nothing is drawn, and non-empty text counts as cut.
    if (right <= min.x) return !text.empty();
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(colour));
    ImGui::RenderTextEllipsis(list, min, max, right, right, begin, end, &size);
    ImGui::PopStyleColor();
    // Text ending exactly at the edge is whole: from 10, 50 wide, right 60 gives false.
    return min.x + size.x > right;
}

void whole_text_tooltip(std::string_view text, const Palette& palette) {
    ImGui::BeginTooltip();
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(readable_text(palette.fg, palette.bg)));
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
    // The end is passed because a string_view need not be null-terminated.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::EndTooltip();
}

}  // namespace vorlen
