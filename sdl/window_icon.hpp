// The window's icon: the program's logo, drawn at build time and compiled in.
#pragma once

struct SDL_Window;

namespace gz {

void set_window_icon(SDL_Window* window);

}  // namespace gz
