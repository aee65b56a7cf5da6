// Console tones placed on the page's audio clock.
#pragma once

#include <cstdint>
#include <optional>

#include "console/host.hpp"

namespace gz {

struct PlacedTone {
    double start_s;
    double length_s;
};

// A tone that starts where the previous one ended on the console clock is
// placed where that one ends on the audio clock, so a tune keeps its rhythm
// whatever the timers do; any other tone starts a short lead from the audio
// clock's present (later by as much as its start lies ahead of the console's
// present), and never over a tone already placed.
class ToneTimeline {
public:
    // The audio clock tells what the page's audio has rendered, in steps of
    // one render buffer (about 23 ms); the lead covers one step and 20 ms
    // more by which the page's thread may hand the next tone of a chain late.
    static constexpr double lead_s = 0.05;

    std::optional<PlacedTone> place(const Tone& tone, std::int64_t console_now_ns, double audio_now_s);
    // Where the last placed tone ends on the audio clock.
    double end_s() const { return end_s_; }

private:
    bool placed_any_ = false;
    std::int64_t end_ns_ = 0;
    double end_s_ = 0;
};

}  // namespace gz
