// A check of what the console shows, to tell whether a replay shows what the
// run showed when it was recorded.
#pragma once

#include <cstdint>

namespace gz {

class Console;

// 64-bit FNV-1a of the picture (its size and every pixel's colour).
std::uint64_t screen_check(const Console& console);

}  // namespace gz
