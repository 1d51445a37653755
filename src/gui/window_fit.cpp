/*
 * Splits placing a window into plain arithmetic and the SDL calls around it. place_window asks SDL
 * for the usable area and the frame, hands both to fit_window and applies the result. fit_window
 * calls no SDL function, so its answer depends on its arguments alone.
 */
#include "gui/window_fit.h"

#include <SDL.h>

#include <algorithm>

namespace vorlen {

WindowPlacement fit_window(int wanted_width, int wanted_height, int min_width, int min_height,
                           const ScreenArea& usable, const FrameBorders& frame) {
    // A frame as wide as the area would leave no room. At least one pixel keeps the clamps below
    // valid, since std::clamp needs an upper bound no smaller than its lower one.
    const int room_width = std::max(1, usable.width - frame.left - frame.right);
    const int room_height = std::max(1, usable.height - frame.top - frame.bottom);
    WindowPlacement placed;
    placed.width = std::clamp(wanted_width, 1, room_width);
    placed.height = std::clamp(wanted_height, 1, room_height);
    // A smallest size larger than the screen would let the window manager push the window
    // back over the edge.
    placed.min_width = std::clamp(min_width, 1, placed.width);
    placed.min_height = std::clamp(min_height, 1, placed.height);
    const int outer_width = placed.width + frame.left + frame.right;
    const int outer_height = placed.height + frame.top + frame.bottom;
    // SDL positions the inner area, so the left border is added: with 1920 usable, a width of 680
    // and borders of 2, (1920 - 684) / 2 + 2 gives 620.
    placed.x = usable.x + std::max(0, (usable.width - outer_width) / 2) + frame.left;
    placed.y = usable.y + std::max(0, (usable.height - outer_height) / 2) + frame.top;
    return placed;
}

bool place_window(SDL_Window* window, int wanted_width, int wanted_height, int min_width,
                  int min_height) {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 ||
        usable.h <= 0) {
        SDL_SetWindowMinimumSize(window, min_width, min_height);
        SDL_SetWindowSize(window, wanted_width, wanted_height);
        return false;
    }
    FrameBorders frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
        frame = FrameBorders{};
    }
    const WindowPlacement placed =
        fit_window(wanted_width, wanted_height, min_width, min_height,
                   ScreenArea{usable.x, usable.y, usable.w, usable.h}, frame);
    // The smallest size first: SDL would grow a window below it.
    SDL_SetWindowMinimumSize(window, placed.min_width, placed.min_height);
    SDL_SetWindowSize(window, placed.width, placed.height);
    SDL_SetWindowPosition(window, placed.x, placed.y);
    return true;
}

}  // namespace vorlen
