// A random key storm through the whole program on the headless host: keys
// weighted by the screen that will read them, so that every screen and every
// ending comes up again and again, and the word "cheese" only at the very end.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "headless/bench.hpp"

namespace gz::test {

enum class Ending {
    ClockKickOver,
    PianoWon,
    PianoLost,
    BaseballQuit,
    FlossingQuit,
    DarkQuit,
    DarkDied,
};
inline constexpr int ending_count = 7;
const char* ending_name(Ending e);

// Whether a graphics screen shows `text` from text row `row`, column `column`.
bool shows(const Console& con, int row, int column, std::string_view text);

class Storm {
public:
    Storm(Bench& bench, unsigned seed);

    // Types keys until `total` have been typed in all; never leads to the farewell.
    void wander(long total);
    // Goes to the farewell, answers its prompt with wrong lines, and types
    // "cheese" and Enter as keys total - 6 to total.
    void finish(long total);

    long keys() const { return keys_; }
    long ending(Ending e) const { return endings_[static_cast<std::size_t>(e)]; }
    // The program ended before the last key of the storm was typed.
    bool ended_early() const { return ended_early_; }

private:
    // How a game visit means to end: the long way (the piano won, the walk to
    // its death) or the short way (the piano lost, the walk given up).
    enum class Plan { Short, Long };

    void step(bool finishing);
    std::string pick(bool finishing);
    std::string any_key();
    std::string noise();
    void send(std::string key);
    void run();
    void observe();
    void commit_visit();
    void type_wrong_line(long room);
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    Bench& b_;
    std::mt19937 rng_;
    long keys_ = 0;
    bool ended_early_ = false;
    std::array<long, ending_count> endings_{};

    // The visit being watched: which screen, which visit of it, what it showed.
    Screen visit_screen_ = Screen::Title;
    long visit_number_ = 0;
    Plan plan_ = Plan::Long;
    bool shown_[ending_count] = {};
};

}  // namespace gz::test
