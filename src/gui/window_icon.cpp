/*
 * Turns the embedded SVG into a surface and hands it to SDL as the window's icon.
 */
#include "gui/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include "gui/window_icon_svg.h"

namespace vorlen {

SDL_Surface* render_window_icon(int size) {
    SDL_RWops* source =
        SDL_RWFromConstMem(kWindowIconSvg.data(), static_cast<int>(kWindowIconSvg.size()));
    if (source == nullptr) return nullptr;
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(source, size, size);
    // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here, before the null check, on
    // success and failure alike.
    SDL_RWclose(source);
    if (drawn == nullptr) return nullptr;
    // One known pixel layout, whatever the loader chose.
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    return icon;
}

void set_window_icon(SDL_Window* window) {
    if (SDL_Surface* icon = render_window_icon(kWindowIconSize)) {
        SDL_SetWindowIcon(window, icon);
        // SDL keeps its own copy of the icon.
        SDL_FreeSurface(icon);
    }
}

}  // namespace vorlen
