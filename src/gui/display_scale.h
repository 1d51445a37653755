#pragma once
// The scale of the selector's interface on an X11 display. X11 has no output scale that SDL
// reports: desktops say it with the Xft.dpi resource (what GNOME, KDE and xrdb set) or with the
// GDK_SCALE variable. Wayland needs none of this: there SDL reports the output's scale as the
// ratio of the drawable to the window.

#include <optional>
#include <string_view>

struct SDL_Window;

namespace vorlen {

// The scale from the X resource database text (lines such as "Xft.dpi:\t192") as Xft.dpi / 96,
// else from GDK_SCALE (null when unset), rounded to the nearest quarter and kept within 1 to 4;
// nullopt when neither gives a usable number.
std::optional<float> interface_scale(std::string_view resources, const char* gdk_scale);

// The same for the display of an SDL window on X11; 1 for other window systems or when nothing
// sets a scale.
float x11_interface_scale(SDL_Window* window);

}  // namespace vorlen
