// The window's icon: the program's logo, drawn at build time and compiled in.
#include "sdl/window_icon.hpp"

#include <SDL2/SDL.h>

#include <cstdint>

namespace gz {

// Written by gizzard-render --source window_icon.
extern const int window_icon_width;
extern const int window_icon_height;
extern const std::uint8_t window_icon_rgba[];

void set_window_icon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(window_icon_rgba), window_icon_width, window_icon_height, 32,
        window_icon_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window simply has no icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace gz
