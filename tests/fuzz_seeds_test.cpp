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

}  // namespace
}  // namespace gz::test
