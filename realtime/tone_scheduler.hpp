// The speaker's timeline as square waves, placed by sample count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "console/host.hpp"

namespace gz {

// Tones are added ahead of time and rendered as the device asks for samples.
// A tone that starts where the previous one ended is placed right after it by
// sample position, so tunes and runs of bells never drift or break; any other
// tone starts one lead after the sample the device is playing, so that it
// does not start in the past. The lead is one device buffer and a margin (a
// quarter of a large buffer, as its device may ask for the next one that much
// early): a console that keeps the lead ahead of the device (console_reached)
// hands over each tone before the device asks for its samples. Each tone
// ramps on and off to avoid clicks.
class ToneScheduler {
public:
    static constexpr std::int16_t amplitude = 6000;
    static constexpr double ramp_seconds = 0.002;
    static constexpr double margin_seconds = 0.025;  // at the least

    // `buffer_frames`: the most samples the device asks for at a time.
    explicit ToneScheduler(int rate, int buffer_frames = 0);

    void add(const Tone& tone);
    void render(std::int16_t* out, std::size_t count);

    // The sample the device is playing now, when known better than "the first
    // of the last samples rendered"; kept within what has been rendered.
    void device_at(std::int64_t sample);
    // The device missed every sample before `sample` (it stopped asking for
    // a while): they are never rendered, and it goes on from there as if it
    // had played them.
    void skip_to(std::int64_t sample);
    // While sound is queued or playing: the console time the device has
    // reached, one lead ahead, i.e. where the console should stand now.
    std::optional<std::int64_t> console_reached() const;

    // Muted, the tones keep their places and their time but render silence.
    void mute(bool on) { muted_ = on; }
    bool muted() const { return muted_; }

    std::int64_t lead() const { return lead_; }
    std::int64_t played() const { return played_; }
    bool idle() const { return queue_.empty(); }

private:
    struct Segment {
        std::int64_t first;
        std::int64_t end;
        double cycles_per_sample;  // 0: silence
    };
    std::int64_t position(std::int64_t ns) const;
    void anchor(std::int64_t ns, std::int64_t sample);
    std::int16_t sample(const Segment& s, std::int64_t at) const;

    int rate_;
    std::int64_t ramp_;
    std::int64_t lead_;
    std::deque<Segment> queue_;
    std::int64_t played_ = 0;
    std::int64_t heard_ = 0;
    bool muted_ = false;
    bool anchored_ = false;
    std::int64_t anchor_ns_ = 0;
    std::int64_t anchor_sample_ = 0;
    std::int64_t last_end_ns_ = 0;
};

}  // namespace gz
