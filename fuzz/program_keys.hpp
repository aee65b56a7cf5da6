// The program target's bytes as keys, and how they are typed into the
// whole program on the bench; shared by the target and the test of its seeds.
//   byte 0, then a scan code: a special key
//   byte 254, then a count n, then a key: that key n times
//   byte 255, then a key: typed at once, while the program is busy
//   any other byte: one key
// A key not typed at once is typed when the program next waits for one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "headless/bench.hpp"

namespace gz::fuzz {

// Console time each key may take to be answered, and for the whole input: a
// screen that never waits (the flossing sweep) only runs out its limit.
inline constexpr std::int64_t per_key = 8 * seconds;
inline constexpr std::int64_t per_input = 120 * seconds;

// Types the keys and runs the program until they are used up and it waits
// again, it ends, or the input's time is up; `at_wait` sees the bench each
// time the program has answered a key.
template <class AtWait>
void run_keys(Bench& b, const std::uint8_t* data, std::size_t size, AtWait at_wait) {
    std::size_t i = 0;
    auto more = [&] { return i < size && !b.ended() && b.now() < per_input; };
    while (more()) {
        bool ahead = false;
        if (data[i] == 255 && i + 1 < size) {
            ahead = true;
            ++i;
        }
        int times = 1;
        if (data[i] == 254 && i + 2 < size) {
            times = data[i + 1];
            i += 2;
        }
        std::string key(1, static_cast<char>(data[i++]));
        if (key[0] == 0 && i < size) key = special_key(data[i++]);
        for (int n = 0; n < times && !b.ended() && b.now() < per_input; ++n) {
            if (!ahead) {
                b.run_until_waiting(per_key);
                at_wait(b);
            }
            b.press_ahead(key);
        }
    }
    if (!b.ended()) {
        b.run_until_waiting(per_key);
        at_wait(b);
    }
}

}  // namespace gz::fuzz
