// The keys that reach the program as code 0 and a PC scan code, named the way
// both real-time hosts see a physical key: by its USB HID usage (the numbers
// SDL's scancodes use) and by its KeyboardEvent.code in a web page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gz {

struct KeyName {
    int usage;
    std::string_view code;
};

struct ScanKey {
    KeyName key;
    unsigned char scan;
};

// Cursor and function keys, wherever they are on the keyboard.
inline constexpr std::array<ScanKey, 22> special_keys = {{
    {{82, "ArrowUp"}, 72},   {{81, "ArrowDown"}, 80}, {{80, "ArrowLeft"}, 75}, {{79, "ArrowRight"}, 77},
    {{74, "Home"}, 71},      {{77, "End"}, 79},       {{75, "PageUp"}, 73},    {{78, "PageDown"}, 81},
    {{73, "Insert"}, 82},    {{76, "Delete"}, 83},    {{58, "F1"}, 59},        {{59, "F2"}, 60},
    {{60, "F3"}, 61},        {{61, "F4"}, 62},        {{62, "F5"}, 63},        {{63, "F6"}, 64},
    {{64, "F7"}, 65},        {{65, "F8"}, 66},        {{66, "F9"}, 67},        {{67, "F10"}, 68},
    {{68, "F11"}, 133},      {{69, "F12"}, 134},
}};

// The keypad with NUM LOCK off: the cursor keys printed on its keys.
inline constexpr std::array<ScanKey, 10> keypad_keys = {{
    {{95, "Numpad7"}, 71}, {{96, "Numpad8"}, 72}, {{97, "Numpad9"}, 73}, {{92, "Numpad4"}, 75},
    {{94, "Numpad6"}, 77}, {{89, "Numpad1"}, 79}, {{90, "Numpad2"}, 80}, {{91, "Numpad3"}, 81},
    {{98, "Numpad0"}, 82}, {{99, "NumpadDecimal"}, 83},
}};

// Keys with a control code of their own.
struct ControlKey {
    KeyName key;
    char code;
};
inline constexpr std::array<ControlKey, 5> control_keys = {{
    {{40, "Enter"}, '\r'},
    {{88, "NumpadEnter"}, '\r'},
    {{42, "Backspace"}, '\b'},
    {{43, "Tab"}, '\t'},
    {{41, "Escape"}, '\x1b'},
}};

// Keys that only change others and never type anything themselves.
inline constexpr std::array<KeyName, 12> modifier_keys = {{
    {224, "ControlLeft"}, {225, "ShiftLeft"},  {226, "AltLeft"},   {227, "MetaLeft"}, {228, "ControlRight"},
    {229, "ShiftRight"},  {230, "AltRight"},   {231, "MetaRight"}, {257, "AltGraph"}, {57, "CapsLock"},
    {83, "NumLock"},      {71, "ScrollLock"},
}};

inline constexpr int usage_enter = 40;
inline constexpr int usage_keypad_enter = 88;
inline constexpr int usage_f10 = 67;
inline constexpr int usage_f11 = 68;
inline constexpr int usage_f12 = 69;

template <typename Table>
constexpr std::optional<unsigned char> scan_code(const Table& table, int usage) {
    for (const ScanKey& k : table)
        if (k.key.usage == usage) return k.scan;
    return std::nullopt;
}

// The usage of the key with this KeyboardEvent.code, or 0 when no table names it.
constexpr int usage_of(std::string_view code) {
    for (const ScanKey& k : special_keys)
        if (k.key.code == code) return k.key.usage;
    for (const ScanKey& k : keypad_keys)
        if (k.key.code == code) return k.key.usage;
    for (const ControlKey& k : control_keys)
        if (k.key.code == code) return k.key.usage;
    for (const KeyName& k : modifier_keys)
        if (k.code == code) return k.usage;
    return 0;
}

constexpr bool is_modifier(int usage) {
    for (const KeyName& k : modifier_keys)
        if (k.usage == usage) return true;
    return false;
}

}  // namespace gz
