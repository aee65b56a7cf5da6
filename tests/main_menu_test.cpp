// The main menu: its layout, its mode change on entry, and what every key does.
#include <gtest/gtest.h>

#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

// Row, column and text, both counted from 1. The title is 36 characters long, so the double line
// under it spans the same columns, 22 to 57.
const std::vector<TextAt> main_menu_screen = {
    {7, 22, "GIZZARD V. 1.239839289281- Main Menu"},
    {8, 22, double_line_of(36)},
    {10, 26, "1) GIZZARD games menu"},
    {11, 26, "2) See the pissed-off trapezoid"},
    {12, 26, "3) Quit"},
    {13, 26, "4) Leave"},
    {14, 26, "5) Exit"},
    {15, 26, "6) End"},
    {16, 26, "7) Vamoose"},
    {17, 26, "8) Get outta here"},
    {18, 26, "9) Hasta!"},
};

TEST(MainMenu, LayoutInColourSevenOnBlackAfterModeTwoThenZero) {
    Bench b;
    std::vector<int> modes;
    // Notes a mode when it differs from the last one noted. The leading 7 is the mode still in
    // force when the menu is entered, before its own change to 2 and then 0. The callback must be
    // in place before reach() runs, or these steps are missed.
    b.on_step = [&](Bench& bench) {
        if (bench.screen() == Screen::MainMenu && (modes.empty() || modes.back() != bench.con().mode()))
            modes.push_back(bench.con().mode());
    };
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    EXPECT_EQ(modes, (std::vector<int>{7, 2, 0}));
    ASSERT_NO_FATAL_FAILURE(expect_text_screen(b.con(), main_menu_screen));
}

TEST(MainMenu, TheDoubleLineIsThirtySixSeparatePrints) {
    Bench b;
    // every print_text is one drawing call and one console step: count the
    // steps at which the line under the title grew
    int grew = 0;
    int last = 0;
    b.on_step = [&](Bench& bench) {
        // Steps outside the menu or before its final mode 0 are left out, since row 8 does not yet
        // belong to the menu there.
        if (bench.screen() != Screen::MainMenu || bench.con().mode() != 0) return;
        const std::string row = bench.con().row_text(8);
        const int n = static_cast<int>(std::count(row.begin(), row.end(), '\xCD'));
        if (n > last) {
            // A step that printed several characters at once would make n jump by more than one
            // and fail here, even if the line came out right.
            EXPECT_EQ(n, last + 1);
            ++grew;
        }
        last = n;
    };
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    EXPECT_EQ(grew, 36);
}

struct KeyCase {
    std::string key;
    Screen next;
};

TEST(MainMenu, EveryDigitKeyLeadsToItsScreen) {
    const KeyCase cases[] = {
        {"1", Screen::GamesMenu}, {"2", Screen::Trapezoid}, {"3", Screen::Farewell},
        {"4", Screen::Farewell},  {"5", Screen::Farewell},  {"6", Screen::Farewell},
        {"7", Screen::Farewell},  {"8", Screen::Farewell},  {"9", Screen::Farewell},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("key " + c.key);
        Bench b;
        ASSERT_TRUE(reach(b, Screen::MainMenu));
        b.press(c.key);
        // Stops at the first screen that is not the main menu, so a detour through a wrong screen
        // fails too.
        ASSERT_TRUE(b.run_until([&] { return b.screen() != Screen::MainMenu; }));
        EXPECT_EQ(b.screen(), c.next);
    }
}

TEST(MainMenu, OtherKeysChangeNothingAndTheMenuKeepsWaiting) {
    const std::string ignored[] = {
        "0", "x", "X", " ", "-", ".",
        special_key(72),   // up arrow
        special_key('2'),  // a special key whose scan code reads as a digit
        special_key('9'),
    };
    for (const std::string& key : ignored) {
        // A special key begins with a zero character, so the trace gives the length and last
        // character code instead of the key itself.
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " chars ending " + std::to_string(key.back()));
        Bench b;
        ASSERT_TRUE(reach(b, Screen::MainMenu));
        const std::vector<Cell> before = b.con().cells();
        // Equal cells alone would not reveal a menu that was printed again with the same text; the
        // revision does.
        const std::uint64_t revision = b.con().revision();
        b.press(key);
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_EQ(b.screen(), Screen::MainMenu);
        EXPECT_EQ(b.visits(Screen::MainMenu), 1);
        EXPECT_TRUE(b.con().cells() == before);
        EXPECT_EQ(b.con().revision(), revision);  // not drawn again
        // A key that works straight afterwards shows that the ignored one left nothing behind in
        // the way.
        b.type("2");
        EXPECT_TRUE(b.run_until_screen(Screen::Trapezoid));
    }
}

}  // namespace
}  // namespace gz::test
