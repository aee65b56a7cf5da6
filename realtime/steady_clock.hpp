// The steady clock the desktop hosts keep real time by, and when the program started on it.
#pragma once

#include <cstdint>

namespace gz {

// Nanoseconds on a clock that never goes back (CLOCK_MONOTONIC).
std::int64_t steady_now_ns();
// steady_now_ns() as the program started, before main.
std::int64_t program_start_ns();

}  // namespace gz
