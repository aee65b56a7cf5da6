// Keyboard events from SDL to the console's keys.
#pragma once

#include <SDL2/SDL_events.h>

#include "realtime/key_rules.hpp"

namespace gz {

// SDL's events through the shared keyboard rules.
class KeyMapper {
public:
    KeyResult feed(const SDL_Event& event);
    // No further event is queued: a keypad key still held back is a special key.
    KeyResult flush() { return rules_.flush(); }

private:
    KeyRules rules_;
};

}  // namespace gz
