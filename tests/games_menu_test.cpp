// The games menu: its layout and what every key does.
#include <gtest/gtest.h>

#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

// Each test starts a fresh bench, brings it to the games menu and checks what a key does from
// there. This table is the whole expected screen: rows and columns count from 1, and cells it
// doesn't name must be blank, so leftovers of the main menu fail the comparison.
const std::vector<TextAt> games_menu_screen = {
    {8, 31, "GIZZARD Games Menu"},
    {9, 31, double_line_of(18)},
    {12, 30, "1) Clock-kicking game"},
    {13, 30, "2) Vurez-Ezorezo!"},
    {14, 30, "3) Zud Avozorov '94"},
    {15, 30, "4) Vedovoro Dididider 1.0"},
    {16, 30, "5) Revi zi roz Urod"},
    {17, 30, "6) Return to Main"},
};

TEST(GamesMenu, LayoutInColourSevenOnBlackWithNothingOfTheMainMenuLeft) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::GamesMenu));
    ASSERT_NO_FATAL_FAILURE(expect_text_screen(b.con(), games_menu_screen));
}

struct KeyCase {
    std::string key;
    Screen next;
};

TEST(GamesMenu, EveryChoiceKeyEntersItsScreen) {
    const KeyCase cases[] = {
        {"4", Screen::Flossing},    {"1", Screen::ClockKick},   {"6", Screen::MainMenu},
        {"2", Screen::PianoAvoider}, {"3", Screen::ProBaseball}, {"5", Screen::LostInTheDark},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("key " + c.key);
        Bench b;
        ASSERT_TRUE(reach(b, Screen::GamesMenu));
        // Counted before the key, as a screen may already have been entered on the way here.
        const long before = b.visits(c.next);
        b.press(c.key);
        // Waits for any other screen, not for the expected one, so a wrong turn shows up in the
        // comparison below.
        ASSERT_TRUE(b.run_until([&] { return b.screen() != Screen::GamesMenu; }));
        EXPECT_EQ(b.screen(), c.next);
        EXPECT_EQ(b.visits(c.next), before + 1);
    }
}

TEST(GamesMenu, SixGoesBackThroughModeTwoAndZeroToAWaitingMainMenu) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::GamesMenu));
    std::vector<int> modes;
    // Notes a mode only when it differs from the last one noted: steps in modes 0, 0, 2, 2, 0
    // leave 0, 2, 0. Must be set before the key is typed.
    b.on_step = [&](Bench& bench) {
        if (bench.screen() == Screen::MainMenu && (modes.empty() || modes.back() != bench.con().mode()))
            modes.push_back(bench.con().mode());
    };
    b.type("6");
    ASSERT_TRUE(b.run_until_screen(Screen::MainMenu));
    // The modes are noted while the main menu is already the current screen, so the run goes on
    // until it waits.
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(modes, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(b.screen(), Screen::MainMenu);
    EXPECT_EQ(b.con().row_text(7).substr(21, 36), "GIZZARD V. 1.239839289281- Main Menu");
    EXPECT_EQ(b.visits(Screen::GamesMenu), 1);
}

TEST(GamesMenu, OtherKeysChangeNothingAndTheMenuKeepsWaiting) {
    const std::string ignored[] = {
        "0", "7", "8", "9", "a", "Q", " ",
        special_key(59),   // F1
        special_key('4'),  // two characters ending in a choice's digit
        special_key('6'),
    };
    for (const std::string& key : ignored) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " chars ending " + std::to_string(key.back()));
        Bench b;
        ASSERT_TRUE(reach(b, Screen::GamesMenu));
        const std::vector<Cell> before = b.con().cells();
        const std::uint64_t revision = b.con().revision();
        b.press(key);
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_EQ(b.screen(), Screen::GamesMenu);
        EXPECT_EQ(b.visits(Screen::GamesMenu), 1);
        EXPECT_TRUE(b.con().cells() == before);
        EXPECT_EQ(b.con().revision(), revision);
        // The ignored key must not block a real choice after it.
        b.type("6");
        EXPECT_TRUE(b.run_until_screen(Screen::MainMenu));
    }
}

}  // namespace
}  // namespace gz::test
