// The speaker's timeline as square waves, placed by sample count.
#include "realtime/tone_scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gz {

namespace {

// Far beyond any real timeline, and safe to add to: out-of-range times are held here.
constexpr double far_samples = 1e15;

std::int64_t whole(double x) { return std::llround(std::clamp(x, -far_samples, far_samples)); }

}  // namespace

ToneScheduler::ToneScheduler(int rate, int buffer_frames)
    : rate_(std::max(1, rate)),
      ramp_(std::max<std::int64_t>(1, std::llround(rate_ * ramp_seconds))),
      lead_(std::max(0, buffer_frames) +
            std::max<std::int64_t>(buffer_frames / 4, std::llround(rate_ * margin_seconds))) {}

std::int64_t ToneScheduler::position(std::int64_t ns) const {
    return anchor_sample_ + whole((static_cast<double>(ns) - static_cast<double>(anchor_ns_)) * rate_ / 1e9);
}

void ToneScheduler::anchor(std::int64_t ns, std::int64_t sample) {
    anchored_ = true;
    anchor_ns_ = ns;
    anchor_sample_ = sample;
}

void ToneScheduler::add(const Tone& tone) {
    if (tone.length_ns <= 0 || tone.start_ns > std::numeric_limits<std::int64_t>::max() - tone.length_ns) return;
    const bool chained = anchored_ && tone.start_ns == last_end_ns_;
    if (!chained) {
        anchor(tone.start_ns, std::max(played_, heard_ + lead_));
    } else if (position(tone.start_ns) < played_) {
        // The device has already taken the samples where it belonged: as soon as it can.
        anchor(tone.start_ns, played_);
    }
    last_end_ns_ = tone.start_ns + tone.length_ns;
    const std::int64_t placed = position(tone.start_ns);
    // Never over the previous tone: a tone that would overlap it moves whole.
    const std::int64_t first = queue_.empty() ? placed : std::max(placed, queue_.back().end);
    const std::int64_t end = position(last_end_ns_) + (first - placed);
    if (end <= first) return;
    const double nyquist = rate_ / 2.0;
    const double f = tone.frequency > 0 && tone.frequency < nyquist ? tone.frequency : 0.0;
    queue_.push_back({first, end, f / rate_});
}

void ToneScheduler::device_at(std::int64_t sample) { heard_ = std::clamp(sample, heard_, played_); }

void ToneScheduler::skip_to(std::int64_t sample) {
    if (sample <= played_) return;
    played_ = sample;
    heard_ = sample;
    while (!queue_.empty() && queue_.front().end <= played_) queue_.pop_front();
}

std::optional<std::int64_t> ToneScheduler::console_reached() const {
    const std::int64_t at = heard_ + lead_;
    if (!anchored_ || queue_.empty() || at >= queue_.back().end) return std::nullopt;
    return anchor_ns_ + whole(static_cast<double>(at - anchor_sample_) * 1e9 / rate_);
}

std::int16_t ToneScheduler::sample(const Segment& s, std::int64_t at) const {
    if (s.cycles_per_sample == 0 || at < s.first || muted_) return 0;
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
        out[i] = queue_.empty() ? 0 : sample(queue_.front(), at);
    }
    // The first of these samples is the one the device starts playing now.
    heard_ = played_;
    played_ += static_cast<std::int64_t>(count);
}

}  // namespace gz
