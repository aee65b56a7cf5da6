// PC scan codes of the keys that reach the program as code 0 and a scan code.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <array>
#include <optional>

namespace gz {

struct SpecialKey {
    SDL_Scancode scancode;
    unsigned char scan;
};

// Cursor and function keys, wherever they are on the keyboard.
inline constexpr std::array<SpecialKey, 22> special_keys = {{
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_F11, 133},
    {SDL_SCANCODE_F12, 134},
}};

// The keypad with NUM LOCK off: the cursor keys printed on its keys.
inline constexpr std::array<SpecialKey, 10> keypad_keys = {{
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
}};

template <std::size_t N>
constexpr std::optional<unsigned char> scan_code(const std::array<SpecialKey, N>& table, SDL_Scancode sc) {
    for (const SpecialKey& k : table)
        if (k.scancode == sc) return k.scan;
    return std::nullopt;
}

}  // namespace gz
