// Keyboard events from SDL to the console's keys.
#include "sdl/key_map.hpp"

#include <cctype>
#include <string_view>

#include "console/key_queue.hpp"
#include "sdl/cp437.hpp"
#include "sdl/scan_codes.hpp"

namespace gz {

namespace {

// Keys that type no text: Enter, Backspace, Tab, Escape, Ctrl+letter.
std::optional<char> control_code(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return '\r';
        case SDLK_BACKSPACE:
            return '\b';
        case SDLK_TAB:
            return '\t';
        case SDLK_ESCAPE:
            return '\x1b';
        default:
            break;
    }
    if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && k.sym >= SDLK_a && k.sym <= SDLK_z)
        return static_cast<char>(k.sym - SDLK_a + 1);
    return std::nullopt;
}

bool is_fullscreen_key(const SDL_Keysym& k) {
    const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
    return k.scancode == SDL_SCANCODE_F11 || (enter && (k.mod & KMOD_ALT));
}

}  // namespace

void KeyMapper::resolve_keypad(KeyResult& out) {
    if (keypad_) out.keys.push_back(special_key(*keypad_));
    keypad_.reset();
}

KeyResult KeyMapper::flush() {
    KeyResult out;
    resolve_keypad(out);
    return out;
}

KeyResult KeyMapper::feed(const SDL_Event& event) {
    KeyResult out;
    if (event.type == SDL_TEXTINPUT) {
        const std::string_view t = event.text.text;
        if (keypad_ && t.size() == 1 && (std::isdigit(static_cast<unsigned char>(t[0])) || t == "." || t == ","))
            keypad_.reset();  // NUM LOCK is on: the keypad typed its character
        resolve_keypad(out);
        for (char c : to_cp437(event.text.text)) out.keys.push_back(std::string(1, c));
        return out;
    }
    resolve_keypad(out);
    if (event.type != SDL_KEYDOWN) return out;

    const SDL_Keysym& k = event.key.keysym;
    if (is_fullscreen_key(k)) {
        out.toggle_fullscreen = !event.key.repeat;
        return out;
    }
    if (auto code = control_code(k)) {
        out.keys.push_back(std::string(1, *code));
        return out;
    }
    if (auto scan = scan_code(special_keys, k.scancode)) {
        out.keys.push_back(special_key(*scan));
        return out;
    }
    // Other keys, the keypad's + - * / among them, type their character.
    if (auto scan = scan_code(keypad_keys, k.scancode)) keypad_ = *scan;
    return out;
}

}  // namespace gz
