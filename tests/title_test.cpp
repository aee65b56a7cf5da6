// The title page, through the whole program on the headless host.
#include <gtest/gtest.h>

#include "headless/bench.hpp"

namespace gz::test {
namespace {

TEST(Title, BluePageTextsAndYellowLogoInsideItsBox) {
    Bench b;
    ASSERT_TRUE(b.run_until_waiting());
    Console& c = b.con();
    EXPECT_EQ(b.screen(), Screen::Title);
    EXPECT_EQ(c.mode(), 7);
    EXPECT_EQ(c.background(), 1);
    long logo = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = c.pixel(x, y);
            const bool text_row = y < 16 || (y >= 176 && y < 192);
            if (text_row) continue;
            if (v == 0) continue;
            EXPECT_EQ(v, 14) << x << "," << y;
            EXPECT_TRUE(x >= 70 && x <= 250 && y >= 68 && y <= 135) << x << "," << y;
            ++logo;
        }
    EXPECT_GT(logo, 500);
    EXPECT_LT(b.now(), 600 * ms);
    EXPECT_GT(b.now(), 100 * ms);
}

TEST(Title, AKeyTypedWhileDrawingEndsItOnceItsLastTextIsShown) {
    Bench b;
    b.press_at(20 * ms, "1");
    std::int64_t prompt_done = -1;
    b.on_step = [&](Bench& bench) {
        if (prompt_done < 0 && bench.screen() == Screen::Title && bench.con().cursor() == Point{33, 24})
            prompt_done = bench.now();
    };
    ASSERT_TRUE(b.run_until_screen(Screen::MainMenu));
    ASSERT_GT(prompt_done, 20 * ms);
    EXPECT_LE(b.now() - prompt_done, cost::tick_ns);  // the first poll takes the key
    // the key that ended the title is not a menu choice
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::MainMenu);
    EXPECT_EQ(b.visits(Screen::GamesMenu), 0);
}

}  // namespace
}  // namespace gz::test
