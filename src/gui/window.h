#pragma once
// The selector's native window: SDL2 for the window and its events, OpenGL 3 for drawing,
// Dear ImGui for the widgets.

#include <optional>
#include <string>

namespace vorlen {

inline constexpr const char* kWindowTitle = "Vorlen — Default Applications";
inline constexpr const char* kApplicationId = "vorlen-default-apps";
inline constexpr int kInitialWidth = 680;
inline constexpr int kInitialHeight = 720;
inline constexpr int kMinimumWidth = 560;
inline constexpr int kMinimumHeight = 400;

// Opens the selector window, creates the SelectorApp once the window exists, runs frames as
// input arrives and returns when the user has closed the window: nullopt then, or the error
// text of the window system or of OpenGL when the window could not be opened.
[[nodiscard]] std::optional<std::string> run_selector();

}  // namespace vorlen
