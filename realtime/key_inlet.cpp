// Keys from a real-time host into the console's queue.
#include "realtime/key_inlet.hpp"

#include "console/clock.hpp"

namespace gz {

KeyInlet::Taken KeyInlet::offer(const KeyResult& result, KeyQueue& queue, std::int64_t now_ns,
                                bool program_waits) {
    Taken taken;
    if (result.repeat && !(program_waits && queue.empty())) return taken;
    bool lost = false;
    for (const std::string& k : result.keys) {
        if (queue.push(k))
            ++taken.queued;
        else
            lost = true;
    }
    // Like a full keyboard buffer: one bell at a time, and none over a sound
    // the console is making anyway. The console's clock stands at the end of
    // a tone while the host waits it out, so that end still counts as sounding.
    if (lost && now_ns > speaker_until_) {
        taken.bell = Tone{now_ns, cost::bell_hz, cost::bell_tone_ns};
        speaker_until_ = now_ns + cost::bell_tone_ns;
    }
    return taken;
}

}  // namespace gz
