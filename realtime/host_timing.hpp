// The timing both real-time hosts keep: how often they look at the real
// clock, the frame rate, the longest wait and when the program counts as waiting.
#pragma once

#include <cstdint>
#include <limits>

namespace gz::host_timing {

inline constexpr std::int64_t ms_ns = 1'000'000;
// Console time between two looks at the real clock.
inline constexpr std::int64_t check_every_ns = 1 * ms_ns;
inline constexpr std::int64_t frame_ns = 1'000'000'000 / 60;
// The longest single wait: keys, signals and window events end it sooner.
inline constexpr std::int64_t longest_wait_ns = 1000 * ms_ns;
// Empty polls in a row after which the program is taken to be waiting for a key.
inline constexpr long idle_after_polls = 100;
inline constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

}  // namespace gz::host_timing
