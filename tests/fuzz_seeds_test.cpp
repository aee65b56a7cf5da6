// The program fuzzer's seeds, run as the fuzzer runs them: each reaches the
// ending of a screen that it is named after, so the fuzzer starts from every
// way out of every screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/program_keys.hpp"
#include "tests/glyph_text.hpp"

namespace gz::test {
namespace {

std::vector<std::uint8_t> seed(const std::string& name) {
    std::ifstream in(std::string(GIZZARD_PROGRAM_SEEDS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a row of the screen, text or graphics, holds `text`.
bool shows(const Console& c, const std::string& text) {
    for (int row = 1; row <= Console::rows; ++row) {
        const std::string line = c.graphics() ? glyph_text(c, row, 1, c.width() / 8, any_ink) : c.row_text(row);
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(FuzzSeeds, EachSeedReachesItsEnding) {
    const struct {
        const char* name;
        const char* text;  // shown at one of the waits on the way
        Screen last;       // where the keys leave the program, unless it ended
        int menu_visits;   // games menu entries by then
    } cases[] = {
        {"title_to_menu", "1", Screen::MainMenu, 0},
        {"clock_kick_game_over", "GAME OVER!", Screen::GamesMenu, 2},
        {"piano_won", "YES!!!!!!!  YOU GOT AWAY FROM THE PIANO!", Screen::GamesMenu, 2},
        {"piano_lost", "You suck.  Press any key...", Screen::GamesMenu, 2},
        {"baseball_q", "Press any key!", Screen::GamesMenu, 2},
        {"baseball_Q", "Press any key!", Screen::GamesMenu, 2},
        {"flossing_q", "Press any key to begin...", Screen::GamesMenu, 2},
        {"flossing_Q", "Press any key to begin...", Screen::GamesMenu, 2},
        {"walk_quit", "YOU QUITTER!!!!!  Press space bar to continue...", Screen::GamesMenu, 2},
        {"walk_died", "OOPS!! You died!  Press space bar to continue...", Screen::GamesMenu, 2},
        {"trapezoid", "1", Screen::MainMenu, 0},
        {"games_menu_back", "1", Screen::MainMenu, 1},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> keys = seed(c.name);
        ASSERT_FALSE(keys.empty()) << c.name;
        Bench b;
        b.record_tones(false);
        bool seen = false;
        fuzz::run_keys(b, keys.data(), keys.size(), [&](Bench& at) { seen |= shows(at.con(), c.text); });
        EXPECT_TRUE(seen) << c.name;
        EXPECT_FALSE(b.ended()) << c.name;
        EXPECT_EQ(b.screen(), c.last) << c.name;
        EXPECT_EQ(b.visits(Screen::GamesMenu), c.menu_visits) << c.name;
        EXPECT_TRUE(fuzz::asks_for_key(b.con(), b.program())) << c.name;
    }
    for (const char* name : {"farewell", "farewell_cheese"}) {
        const std::vector<std::uint8_t> keys = seed(name);
        Bench b;
        fuzz::run_keys(b, keys.data(), keys.size(), [](Bench&) {});
        EXPECT_TRUE(b.ended()) << name;
        EXPECT_EQ(b.exit_status(), 0) << name;
    }
}

// What a run of the keys leaves behind, and what the program showed and
// when at each key that came due.
struct Trace {
    std::vector<std::int64_t> due_at;
    std::vector<std::uint64_t> due_polls;
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<std::vector<Cell>> cells;
    std::vector<Tone> tones;
    std::int64_t end = 0;
    std::uint64_t polls = 0;
    std::uint64_t frames = 0;
    Screen screen = Screen::Title;
    bool ended = false;
};

Trace trace(const std::vector<std::uint8_t>& keys, bool quiet, std::uint64_t* host_polls) {
    Trace t;
    Bench b;
    fuzz::run_keys(
        b, keys.data(), keys.size(),
        [&](Bench& at) {
            t.due_at.push_back(at.now());
            t.due_polls.push_back(at.con().polls());
            t.pixels.push_back(at.con().pixels());
            t.cells.push_back(at.con().cells());
        },
        quiet);
    t.tones = b.tones();
    t.end = b.now();
    t.polls = b.con().polls();
    t.frames = b.frames();
    t.screen = b.screen();
    t.ended = b.ended();
    *host_polls = b.con().host_polls();
    return t;
}

// Passing over the polls at which no key can be due changes nothing the
// program does: every key comes at the same poll and console time, onto the
// same screen, with the same sound and frames, while most polls pass without
// a step.
TEST(FuzzSeeds, QuietPollsChangeNothingButTheSteps) {
    std::uint64_t polls = 0, stepped = 0;
    for (const char* name : {"clock_kick_game_over", "piano_won", "piano_lost", "baseball_q", "flossing_q",
                             "walk_quit", "walk_died", "games_tour", "typed_ahead", "menus", "farewell_cheese"}) {
        const std::vector<std::uint8_t> keys = seed(name);
        ASSERT_FALSE(keys.empty()) << name;
        std::uint64_t all = 0, quiet = 0;
        const Trace a = trace(keys, false, &all);
        const Trace b = trace(keys, true, &quiet);
        EXPECT_EQ(all, a.polls) << name;
        EXPECT_EQ(a.due_at, b.due_at) << name;
        EXPECT_EQ(a.due_polls, b.due_polls) << name;
        EXPECT_TRUE(a.pixels == b.pixels) << name;
        EXPECT_TRUE(a.cells == b.cells) << name;
        ASSERT_EQ(a.tones.size(), b.tones.size()) << name;
        for (std::size_t i = 0; i < a.tones.size(); ++i) {
            EXPECT_EQ(a.tones[i].start_ns, b.tones[i].start_ns) << name << " tone " << i;
            EXPECT_EQ(a.tones[i].frequency, b.tones[i].frequency) << name << " tone " << i;
            EXPECT_EQ(a.tones[i].length_ns, b.tones[i].length_ns) << name << " tone " << i;
        }
        EXPECT_EQ(a.end, b.end) << name;
        EXPECT_EQ(a.polls, b.polls) << name;
        EXPECT_EQ(a.frames, b.frames) << name;
        EXPECT_EQ(a.screen, b.screen) << name;
        EXPECT_EQ(a.ended, b.ended) << name;
        polls += b.polls;
        stepped += quiet;
    }
    // The games' busy loops and key drains are most of the polls.
    EXPECT_LT(stepped * 2, polls);
}

}  // namespace
}  // namespace gz::test
