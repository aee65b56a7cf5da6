// Keyboard events from SDL to the console's keys.
#include "sdl/key_map.hpp"

namespace gz {

KeyResult KeyMapper::feed(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) return rules_.text(event.text.text);
    if (event.type != SDL_KEYDOWN) return rules_.other();
    const SDL_Keysym& k = event.key.keysym;
    KeyDown down;
    down.usage = k.scancode;  // SDL's scancodes are USB HID usages
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) down.letter = static_cast<char>('a' + (k.sym - SDLK_a));
    down.ctrl = (k.mod & KMOD_CTRL) != 0;
    down.alt = (k.mod & KMOD_ALT) != 0;
    down.repeat = event.key.repeat != 0;
    return rules_.press(down);
}

}  // namespace gz
