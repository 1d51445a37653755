#pragma once
// Text drawn as it stands over the screen's widgets: program names come from the user's desktop
// entries, and ImGui would hide whatever follows "##" in a text it takes as a label.

#include <imgui.h>

#include <string_view>

#include "theme/theme.h"

namespace vorlen {

// Draws the text in the current font from `min`, cut with an ellipsis at `right` when it does
// not fit. True when it was cut: the caller then shows it whole on hover.
bool draw_fitting_text(ImDrawList* list, ImVec2 min, float right, std::string_view text,
                       Color colour);

// The whole text in a tooltip, readable on the tooltip's fill.
void whole_text_tooltip(std::string_view text, const Palette& palette);

}  // namespace vorlen
