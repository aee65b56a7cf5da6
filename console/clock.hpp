// The console's own clock and the time every kind of work costs on it.
#pragma once

#include <cstdint>

namespace gz {

// Costs in nanoseconds of console time. Real time follows these in the window.
namespace cost {
// One pass of a counting pause, and one keyboard poll.
inline constexpr std::int64_t tick_ns = 200'000;
// Every drawing or printing call, on top of its pixels.
inline constexpr std::int64_t draw_call_ns = 2'000'000;
// Every pixel a drawing call writes (in text mode, every cell).
inline constexpr std::int64_t pixel_ns = 500;
// The console bell: a tone, then a short gap so that beeps in a row stay apart.
inline constexpr double bell_hz = 800.0;
inline constexpr std::int64_t bell_tone_ns = 220'000'000;
inline constexpr std::int64_t bell_gap_ns = 30'000'000;
}  // namespace cost

class Clock {
public:
    std::int64_t now_ns() const { return now_; }
    void advance(std::int64_t ns) { now_ += ns; }

private:
    std::int64_t now_ = 0;
};

}  // namespace gz
