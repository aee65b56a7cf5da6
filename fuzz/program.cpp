// Fuzz target: the whole program on the headless host, from the title, with
// any bytes as the keys; the run ends when the keys are used up.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless/bench.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "program: %s\n", what);
    std::abort();
}

// Console time each key may take to be answered, and for the whole input: a
// screen that never waits (the flossing sweep) only runs out its limit.
constexpr std::int64_t per_key = 8 * gz::seconds;
constexpr std::int64_t per_input = 120 * gz::seconds;

}  // namespace

// Byte 0 starts a special key whose scan code follows; byte 255 makes the key
// after it typed ahead at once, while the program is busy; any other byte is
// one key, typed when the program next waits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gz::Bench b;
    b.record_tones(false);
    std::size_t i = 0;
    while (i < size && !b.ended() && b.now() < per_input) {
        bool ahead = false;
        if (data[i] == 255 && i + 1 < size) {
            ahead = true;
            ++i;
        }
        std::string key(1, static_cast<char>(data[i++]));
        if (key[0] == 0 && i < size) key = gz::special_key(data[i++]);
        if (ahead) {
            b.press_ahead(key);
            continue;
        }
        b.run_until_waiting(per_key);
        b.press_ahead(key);
    }
    if (!b.ended()) b.run_until_waiting(per_key);
    check(!b.ended() || b.visits(gz::Screen::Farewell) > 0, "ended without the farewell");
    const int mode = b.con().mode();
    check(mode == 0 || mode == 2 || mode == 7 || mode == 8, "unknown mode");
    return 0;
}
