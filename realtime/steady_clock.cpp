// The steady clock, read once as the program starts.
#include "realtime/steady_clock.hpp"

#include <chrono>

namespace gz {

namespace {

const std::int64_t started_ns = steady_now_ns();

}  // namespace

std::int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t program_start_ns() { return started_ns; }

}  // namespace gz
