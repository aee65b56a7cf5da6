// The timing of the real-time loop: how often it looks at the real clock and
// at events, the frame rate and the longest wait.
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
// Real time between two looks at the events while the console does not wait.
inline constexpr std::int64_t pump_every_ns = 4 * ms_ns;
inline constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

}  // namespace gz::host_timing
