// The keyboard rules both real-time hosts share.
#include "realtime/key_rules.hpp"

#include <cctype>

#include "console/key_queue.hpp"
#include "realtime/cp437.hpp"
#include "realtime/key_table.hpp"

namespace gz {

namespace {

// Keys that type no text: Enter, Backspace, Tab, Escape, Ctrl+letter.
std::optional<char> control_code(const KeyDown& k) {
    for (const ControlKey& c : control_keys)
        if (c.key.usage == k.usage) return c.code;
    if (k.ctrl && !k.alt && k.letter >= 'a' && k.letter <= 'z') return static_cast<char>(k.letter - 'a' + 1);
    return std::nullopt;
}

bool is_fullscreen_key(const KeyDown& k) {
    const bool enter = k.usage == usage_enter || k.usage == usage_keypad_enter;
    return k.usage == usage_f11 || (enter && k.alt);
}

// A result is a repeat only when every key in it is.
void add(KeyResult& out, std::string key, bool repeat) {
    out.repeat = (out.keys.empty() || out.repeat) && repeat;
    out.keys.push_back(std::move(key));
}

}  // namespace

void KeyRules::resolve_keypad(KeyResult& out) {
    if (keypad_) add(out, special_key(*keypad_), keypad_repeat_);
    keypad_.reset();
}

KeyResult KeyRules::other() {
    KeyResult out;
    resolve_keypad(out);
    press_repeat_ = false;
    return out;
}

KeyResult KeyRules::text(std::string_view t) {
    KeyResult out;
    bool repeat = press_repeat_;
    press_repeat_ = false;
    if (keypad_ && t.size() == 1 && (std::isdigit(static_cast<unsigned char>(t[0])) || t == "." || t == ",")) {
        keypad_.reset();  // NUM LOCK is on: the keypad typed its character
        repeat = keypad_repeat_;
    }
    resolve_keypad(out);
    for (char c : to_cp437(t)) add(out, std::string(1, c), repeat);
    return out;
}

KeyResult KeyRules::press(const KeyDown& k) {
    KeyResult out;
    resolve_keypad(out);
    // Only the key pressed last repeats: for the console, a "repeat" of
    // another key is a real press that came too fast to be told apart.
    const bool repeat = k.repeat && k.usage == last_usage_;
    last_usage_ = k.usage;
    press_repeat_ = repeat;
    if (is_fullscreen_key(k)) {
        out.toggle_fullscreen = !k.repeat;
        return out;
    }
    if (k.usage == usage_f10 || k.usage == usage_f12) {
        (k.usage == usage_f10 ? out.toggle_mute : out.screenshot) = !k.repeat;
        return out;
    }
    if (auto code = control_code(k)) {
        add(out, std::string(1, *code), repeat);
        return out;
    }
    if (auto scan = scan_code(special_keys, k.usage)) {
        add(out, special_key(*scan), repeat);
        return out;
    }
    // Other keys, the keypad's + - * / among them, type their character.
    if (auto scan = scan_code(keypad_keys, k.usage)) {
        keypad_ = *scan;
        keypad_repeat_ = repeat;
    }
    return out;
}

}  // namespace gz
