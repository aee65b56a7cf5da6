// A full tour of the program on the headless host, for the window benchmark:
//   gizzard-headless-tour plan    one line per key of the tour: the key's code
//                                 in hex, the console seconds until the program
//                                 waits again, and the name of that wait (or -)
//   gizzard-headless-tour speed [N]  runs the whole tour N times (default 1) as
//                                 fast as it goes and prints the console seconds
//                                 and the real seconds they took
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless/bench.hpp"

namespace {

struct Step {
    std::string keys;            // typed one at each wait
    const char* wait;            // the wait the last of them leads to, when it is measured
    std::int64_t busy_ns = 0;    // after the last key the program works this long, waiting for
                                 // nothing; the next key is typed then
};

// Every screen, every game to one of its endings, the walker's three actions,
// a wrong word and the right one.
const std::vector<Step> tour = {
    {"", "title"},
    {"x", "main menu"},
    {"2x", nullptr},                       // the trapezoid and back
    {"1", "games menu"},
    {"1y", "clock-kicking game"},
    {"kkkkkkkkkkx", nullptr},              // ten kicks, GAME OVER, a key
    {"2x", "Vurez-Ezorezo"},
    {std::string(43, '6') + "x", nullptr},  // away from the piano, its tune, a key
    {"3x", "Zud Avozorov '94"},
    {"q", nullptr},
    {"4x", "Vedovoro Dididider"},
    {"6 ", nullptr, 2 * gz::seconds},      // a tooth to the right, and floss
    {"q", nullptr},                        // stop flossing and leave
    {"5x", "Revi zi roz Urod"},
    {"9999shmq ", nullptr},                // steps, shrug, scratch, map, quit, space
    {"63", "farewell prompt"},
    {"cheddar\r", nullptr},                // a wrong word: ten beeps and a new prompt
    {"cheese\r", nullptr},
};

// Runs the tour; with `print`, one line per key as the plan gives it.
bool run_tour(gz::Bench& b, bool print) {
    if (!b.run_until_waiting()) return false;
    if (print) std::printf("- %.4f title\n", b.now() / 1e9);
    bool at_wait = true;
    for (std::size_t s = 1; s < tour.size(); ++s) {
        const Step& step = tour[s];
        for (std::size_t i = 0; i < step.keys.size(); ++i) {
            const std::int64_t from = b.now();
            const std::string key(1, step.keys[i]);
            if (at_wait)
                b.press(key);
            else
                b.press_ahead(key);
            const bool last = i + 1 == step.keys.size();
            bool going = true;
            if (last && step.busy_ns > 0) {
                going = b.run_until_time(from + step.busy_ns);
                at_wait = false;
            } else {
                going = b.run_until_waiting();
                at_wait = true;
            }
            if (print)
                std::printf("%02x %.4f %s\n", static_cast<unsigned char>(step.keys[i]), (b.now() - from) / 1e9,
                            last && step.wait ? step.wait : "-");
            if (!going) return b.ended() && s + 1 == tour.size() && last;
        }
    }
    return false;
}

int plan() {
    gz::Bench b;
    b.record_tones(false);
    return run_tour(b, true) ? 0 : 1;
}

int speed(int times) {
    double console = 0;
    std::chrono::duration<double> real{0};
    for (int i = 0; i < times; ++i) {
        gz::Bench b;
        const auto start = std::chrono::steady_clock::now();
        const bool ended = run_tour(b, false);
        real += std::chrono::steady_clock::now() - start;
        if (!ended) return 1;
        console += b.now() / 1e9;
    }
    std::printf("%.3f %.6f\n", console, real.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "plan")) return plan();
    if ((argc == 2 || argc == 3) && !std::strcmp(argv[1], "speed")) return speed(argc == 3 ? std::atoi(argv[2]) : 1);
    std::fprintf(stderr, "usage: gizzard-headless-tour plan | speed [N]\n");
    return 2;
}
