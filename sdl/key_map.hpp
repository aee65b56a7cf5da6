// Keyboard events from SDL to the console's keys.
#pragma once

#include <SDL2/SDL_events.h>

#include <optional>
#include <string>
#include <vector>

namespace gz {

// What one event meant: keys for the console, and whether the user asked to
// toggle fullscreen.
struct KeyResult {
    std::vector<std::string> keys;
    bool toggle_fullscreen = false;
};

// Typed characters come from text events, so the desktop's layout decides
// them; control and special keys come from key-down events. A keypad key-down
// is held back until the next event shows whether its digit is typed
// (NUM LOCK on) or not (NUM LOCK off: the special key printed on it).
class KeyMapper {
public:
    KeyResult feed(const SDL_Event& event);
    // No further event is queued: a keypad key still held back is a special key.
    KeyResult flush();

private:
    void resolve_keypad(KeyResult& out);
    std::optional<unsigned char> keypad_;
};

}  // namespace gz
