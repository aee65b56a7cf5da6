// The keyboard rules both real-time hosts share: which key presses and typed
// text become which console keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gz {

// One key press as a host sees it.
struct KeyDown {
    int usage = 0;     // the physical key, as a USB HID usage
    char letter = 0;   // the letter a to z the layout puts on this key, else 0
    bool ctrl = false;
    bool alt = false;
    bool repeat = false;  // an auto-repeat of a held key
};

// What one event meant: keys for the console, and the window keys the
// program never sees (F11 or Alt+Enter full screen, F10 sound, F12 screenshot).
struct KeyResult {
    std::vector<std::string> keys;
    bool repeat = false;  // every key in `keys` comes from an auto-repeat
    bool toggle_fullscreen = false;
    bool toggle_mute = false;
    bool screenshot = false;
};

// Typed characters come from text, so the desktop's layout decides them;
// control and special keys come from key presses. A keypad press is held back
// until the next event shows whether its digit is typed (NUM LOCK on) or not
// (NUM LOCK off: the special key printed on it). A key press's auto-repeat
// flag goes with the text it types and with a keypad key held back.
class KeyRules {
public:
    KeyResult press(const KeyDown& key);
    KeyResult text(std::string_view utf8);
    // Any other event: a keypad key still held back is a special key.
    KeyResult other();
    // No further event is queued.
    KeyResult flush() { return other(); }

private:
    void resolve_keypad(KeyResult& out);
    std::optional<unsigned char> keypad_;
    bool keypad_repeat_ = false;
    bool press_repeat_ = false;  // of the last key press, for the text it types
    int last_usage_ = 0;
};

}  // namespace gz
