#pragma once
// Where the selector's window opens: at its scaled size, but never larger than the part of the
// display that panels and docks leave free, and centred on that part. A window that outgrew
// the screen would put the status row, and Apply with it, below the bottom edge.

struct SDL_Window;

namespace vorlen {

// A rectangle of the screen, in the window system's pixels.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The room the window manager's frame takes on each side of the window; zero when there is no
// frame or it is not known yet.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The window's inner size, its smallest inner size and the place of its top-left corner.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    int min_width = 0, min_height = 0;
};

// The wanted and smallest inner sizes brought within the usable area less the frame (never
// below one pixel), and the framed window centred on that area.
WindowPlacement fit_window(int wanted_width, int wanted_height, int min_width, int min_height,
                           const ScreenArea& usable, const FrameBorders& frame);

// Sizes and centres the window on the usable area of the display it is on, with its frame as
// far as the window system knows it. False when the display does not say its usable area; the
// window is then given the wanted sizes as they are.
bool place_window(SDL_Window* window, int wanted_width, int wanted_height, int min_width,
                  int min_height);

}  // namespace vorlen
