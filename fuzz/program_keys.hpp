// The program target's bytes as keys, and how they are typed into the
// whole program on the bench; shared by the target and the test of its seeds.
//   byte 0, then a scan code: a special key
//   byte 254, then a count n, then a key: that key n times
//   byte 255, then a key: typed at once, while the program is busy
//   any other byte: one key
// A key not typed at once is typed when the program next waits for one, or,
// in a screen that keeps working and only polls now and then between its
// drawing (the flossing sweep, the piano's closing animation), once it has
// polled twice on its own and found no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "headless/bench.hpp"

namespace gz::fuzz {

// Console time each key may take to be answered, and for the whole input.
inline constexpr std::int64_t per_key = 8 * seconds;
inline constexpr std::int64_t per_input = 120 * seconds;

// Whether the next key is due: the program waits for one, or it has twice
// polled on its own (no poll straight before or after) and found the queue
// empty. Asked at every step, so left out of coverage tracing (with clang).
class KeyDue {
public:
    explicit KeyDue(Bench& b) : b_(b), polls_(b.con().polls()) {}
#if defined(__clang__)
    __attribute__((no_sanitize("coverage")))
#endif
    bool operator()() {
        const Console& c = b_.con();
        const bool polling = c.polls() != polls_;
        polls_ = c.polls();
        // A poll's step comes before it takes its key, and one straight after
        // another poll sees that poll in the count of empty polls.
        if (in_empty_poll_ && c.idle_polls() == 0 && !polling) ++lone_empty_polls_;
        in_empty_poll_ = polling && c.idle_polls() == 0 && c.keys().empty();
        return lone_empty_polls_ >= 2 || b_.waiting();
    }

private:
    Bench& b_;
    std::uint64_t polls_;
    bool in_empty_poll_ = false;  // the last step was a lone poll, so far, of an empty queue
    int lone_empty_polls_ = 0;
};

inline void run_until_key_due(Bench& b) { b.run_until(KeyDue(b), per_key); }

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
                run_until_key_due(b);
                at_wait(b);
            }
            b.press_ahead(key);
        }
    }
    if (!b.ended()) {
        run_until_key_due(b);
        at_wait(b);
    }
}

}  // namespace gz::fuzz
