// Console tones placed on the page's audio clock.
#include "web/tone_timeline.hpp"

#include <algorithm>

namespace gz {

// Joins tones by exact nanosecond equality on the console clock, unless the previous end has
// passed on the audio clock; a tone without length leaves the chain untouched.
std::optional<PlacedTone> ToneTimeline::place(const Tone& tone, std::int64_t console_now_ns, double audio_now_s) {
    if (tone.length_ns <= 0) return std::nullopt;
    const double length_s = static_cast<double>(tone.length_ns) / 1e9;
    double start_s;
    if (placed_any_ && tone.start_ns == end_ns_ && end_s_ >= audio_now_s) {
        start_s = end_s_;
    } else {
        const double ahead_s = static_cast<double>(std::max<std::int64_t>(0, tone.start_ns - console_now_ns)) / 1e9;
        // At audio time 10 s, a tone 0.2 s ahead starts at 10.25 s, or 10.4 s if the last ends
        // then.
        start_s = std::max(audio_now_s + lead_s + ahead_s, placed_any_ ? end_s_ : 0.0);
    }
    placed_any_ = true;
    end_ns_ = tone.start_ns + tone.length_ns;
    end_s_ = start_s + length_s;
    return PlacedTone{start_s, length_s};
}

}  // namespace gz
