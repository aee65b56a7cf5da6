// Keys from a real-time host into the console's queue: a held key's
// auto-repeats only while the program waits for a key with none queued, and
// the bell for a key that does not fit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/host.hpp"
#include "console/key_queue.hpp"
#include "realtime/key_rules.hpp"

namespace gz {

class KeyInlet {
public:
    struct Taken {
        std::size_t queued = 0;
        std::optional<Tone> bell;  // to sound at once: a key did not fit
    };

    // Offers one event's keys at console time now_ns. Real presses are always
    // offered, in order; an auto-repeat is let go unless the program waits
    // for a key with none queued, so a held key acts once per wait and stops
    // when the action under way at its release ends.
    Taken offer(const KeyResult& result, KeyQueue& queue, std::int64_t now_ns, bool program_waits = true);

    // The console put a tone (or a silence) on the speaker: no extra bell
    // while it sounds.
    void speaker(const Tone& tone) { speaker_until_ = std::max(speaker_until_, tone.start_ns + tone.length_ns); }

private:
    std::int64_t speaker_until_ = 0;
};

}  // namespace gz
