// The X server behind SDL's X11 driver, for the few things SDL does not say:
// Xlib's functions are looked up at run time, so the program links no Xlib.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace gz::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X display and X window; false when it is not on X.
inline bool window_of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// An Xlib function by name, or nullptr.
template <typename F>
F function(const char* name) {
    static void* lib = SDL_LoadObject("libX11.so.6");
    return lib ? reinterpret_cast<F>(SDL_LoadFunction(lib, name)) : nullptr;
}
#endif

}  // namespace gz::x11
