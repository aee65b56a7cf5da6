// The speaker's timeline as square waves, placed by sample count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/host.hpp"

namespace gz {

// Tones are added as the console starts them and rendered as the device asks
// for samples. A tone that follows the previous one on the console clock is
// placed right after it by sample position, so a tune never drifts; any other
// tone starts a short lead after the samples already handed out, so that it
// does not start in the past. Each tone ramps on and off to avoid clicks.
class ToneScheduler {
public:
    static constexpr std::int16_t amplitude = 6000;
    static constexpr double ramp_seconds = 0.002;
    static constexpr double lead_seconds = 0.025;

    explicit ToneScheduler(int rate);

    void add(const Tone& tone);
    void render(std::int16_t* out, std::size_t count);

    std::int64_t lead() const { return lead_; }
    bool idle() const { return queue_.empty(); }

private:
    struct Segment {
        std::int64_t first;
        std::int64_t end;
        double cycles_per_sample;  // 0: silence
    };
    std::int64_t position(std::int64_t ns) const;
    std::int16_t sample(const Segment& s, std::int64_t at) const;

    int rate_;
    std::int64_t ramp_;
    std::int64_t lead_;
    std::deque<Segment> queue_;
    std::int64_t played_ = 0;
    bool anchored_ = false;
    std::int64_t anchor_ns_ = 0;
    std::int64_t anchor_sample_ = 0;
    std::int64_t last_end_ns_ = 0;
};

}  // namespace gz
