// The speaker's timeline as square waves, placed by sample count.
#include "sdl/tone_scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace gz {

ToneScheduler::ToneScheduler(int rate)
    : rate_(rate),
      ramp_(std::max<std::int64_t>(1, std::llround(rate * ramp_seconds))),
      lead_(std::llround(rate * lead_seconds)) {}

// Each time is measured from the anchor and rounded once, so rounding errors do not add up over a
// tune. At a rate of 48000, 1 ms after the anchor is 48 samples after anchor_sample_.
std::int64_t ToneScheduler::position(std::int64_t ns) const {
    return anchor_sample_ + std::llround(static_cast<double>(ns - anchor_ns_) * rate_ / 1e9);
}

void ToneScheduler::add(const Tone& tone) {
    if (tone.length_ns <= 0) return;
    const bool follows = anchored_ && tone.start_ns == last_end_ns_;
    // A gap on the console clock, or a start whose sample has already been rendered, moves the
    // anchor to lead_ samples past played_.
    if (!follows || position(tone.start_ns) < played_) {
        anchored_ = true;
        anchor_ns_ = tone.start_ns;
        anchor_sample_ = played_ + lead_;
    }
    last_end_ns_ = tone.start_ns + tone.length_ns;
    const std::int64_t placed = position(tone.start_ns);
    // Never over the previous tone: a tone that would overlap it moves whole.
    const std::int64_t first = queue_.empty() ? placed : std::max(placed, queue_.back().end);
    // The end shifts as far as the start did, which keeps the length: placed at 100 to 148 behind
    // a tone ending at 110, it becomes 110 to 158.
    const std::int64_t end = position(last_end_ns_) + (first - placed);
    if (end <= first) return;
    const double nyquist = rate_ / 2.0;
    // A rest, or a pitch the rate cannot carry, still gets a segment, a silent one that takes its
    // time.
    const double f = tone.frequency > 0 && tone.frequency < nyquist ? tone.frequency : 0.0;
    queue_.push_back({first, end, f / rate_});
}

std::int16_t ToneScheduler::sample(const Segment& s, std::int64_t at) const {
    if (s.cycles_per_sample == 0 || at < s.first) return 0;
    // The half sample makes both ramps mirror each other: the first and last samples each get 0.5
    // / ramp_.
    const double on = (static_cast<double>(at - s.first) + 0.5) / static_cast<double>(ramp_);
    const double off = (static_cast<double>(s.end - at) - 0.5) / static_cast<double>(ramp_);
    const double envelope = std::min({1.0, on, off});
    const double cycle = static_cast<double>(at - s.first) * s.cycles_per_sample;
    const double level = cycle - std::floor(cycle) < 0.5 ? 1.0 : -1.0;
    return static_cast<std::int16_t>(std::lround(amplitude * envelope * level));
}

void ToneScheduler::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t at = played_ + static_cast<std::int64_t>(i);
        while (!queue_.empty() && at >= queue_.front().end) queue_.pop_front();
        // The front segment may still lie ahead; sample() gives 0 until its first sample.
        out[i] = queue_.empty() ? 0 : sample(queue_.front(), at);
    }
    played_ += static_cast<std::int64_t>(count);
}

}  // namespace gz
