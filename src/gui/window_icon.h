#pragma once
// The window's own icon: the project's SVG icon, drawn at the size a window manager shows.

struct SDL_Surface;
struct SDL_Window;

namespace vorlen {

inline constexpr int kWindowIconSize = 64;

// The icon drawn into a new RGBA surface of size x size pixels; the caller frees it with
// SDL_FreeSurface. nullptr when it could not be drawn.
SDL_Surface* render_window_icon(int size);

// Gives the window the icon; a window without one still works, so a failure is ignored.
void set_window_icon(SDL_Window* window);

}  // namespace vorlen
