// The angry trapezoid: its picture, the order it is drawn in, and the way back.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

// Drives the program through a Bench to its trapezoid screen and checks the finished picture pixel
// by pixel, the order in which it is drawn, and the way back to the menu. Each test builds its own
// Bench and calls reach to get into place. The body region defined here spans x 130 to 190 on row
// 85, and both edges move out one pixel per row until row 105 spans 110 to 210.
bool in_body(int x, int y) { return y >= 85 && y <= 105 && x >= 130 - (y - 85) && x <= 190 + (y - 85); }

struct Box {
    int x1, y1, x2, y2;
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The boxes around the brows, the only places where the rasteriser chooses pixels.
constexpr std::array<Box, 2> brows = {{{147, 87, 153, 90}, {167, 87, 173, 90}}};

TEST(Trapezoid, RedBodyAngryBlackFaceAndNothingElse) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::Trapezoid));
    const Console& c = b.con();
    ASSERT_EQ(c.mode(), 7);
    EXPECT_EQ(c.background(), 0);
    const std::set<std::pair<int, int>> face = {
        {150, 92}, {170, 92},                                  // eyes
        {147, 87}, {153, 90}, {167, 90}, {173, 87},            // brow ends
        {145, 103}, {146, 102}, {147, 101},                    // left mouth corner
        {173, 101}, {174, 102}, {175, 103},                    // right mouth corner
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = c.pixel(x, y);
            const bool mouth = y == 100 && x >= 148 && x <= 172;
            if (!in_body(x, y)) {
                EXPECT_EQ(v, 0) << x << "," << y;
            } else if (face.count({x, y}) || mouth) {
                EXPECT_EQ(v, 0) << x << "," << y;
            } else if (!brows[0].holds(x, y) && !brows[1].holds(x, y)) {
                // Brow box pixels not listed in face go unchecked in this loop; the column count
                // below covers them.
                EXPECT_EQ(v, 4) << x << "," << y;
            }
        }
    // each brow is a line of seven pixels, one per column
    for (const Box& box : brows)
        for (int x = box.x1; x <= box.x2; ++x) {
            int dark = 0;
            for (int y = box.y1; y <= box.y2; ++y) dark += c.pixel(x, y) == 0;
            EXPECT_EQ(dark, 1) << "column " << x;
        }
}

TEST(Trapezoid, ClearsTheTextScreenThenDrawsTheBodyFromTheTopDown) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    bool cleared_in_text_mode = false;
    int body_rows = 0;
    b.on_step = [&](Bench& bench) {
        if (bench.screen() != Screen::Trapezoid) return;
        const Console& c = bench.con();
        if (c.mode() == 0) {
            // Overwritten at each text-mode step, so what remains is the state at the last step
            // before the graphics mode.
            cleared_in_text_mode = std::all_of(c.cells().begin(), c.cells().end(),
                                               [](const Cell& cell) { return cell.ch == ' '; });
            return;
        }
        // rows 85 down to 85 + n - 1 are complete, the rest untouched
        int n = 0;
        while (n < 21 && c.pixel(130 - n, 85 + n) == 4 && c.pixel(190 + n, 85 + n) == 4) ++n;
        for (int y = 85 + n; y <= 105; ++y) EXPECT_NE(c.pixel(160, y), 4) << "row " << y;
        // Fails if a single step completes two rows, which would hide their order.
        EXPECT_LE(n - body_rows, 1);
        body_rows = std::max(body_rows, n);
    };
    ASSERT_TRUE(reach(b, Screen::Trapezoid, Screen::MainMenu));
    EXPECT_TRUE(cleared_in_text_mode);
    EXPECT_EQ(body_rows, 21);
}

TEST(Trapezoid, AnyKeyReturnsToAWaitingMainMenu) {
    // "2" is also the menu's key for this screen: if it were passed on to the menu, the trapezoid
    // would be visited twice.
    for (const std::string& key : {std::string("2"), std::string("q"), special_key(80)}) {
        Bench b;
        ASSERT_TRUE(reach(b, Screen::Trapezoid));
        b.press(key);
        ASSERT_TRUE(b.run_until_screen(Screen::MainMenu));
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_EQ(b.screen(), Screen::MainMenu);
        EXPECT_EQ(b.visits(Screen::Trapezoid), 1);
        EXPECT_EQ(b.visits(Screen::MainMenu), 2);
        EXPECT_EQ(b.con().mode(), 0);
        EXPECT_EQ(b.con().row_text(11).substr(25, 31), "2) See the pissed-off trapezoid");
    }
}

}  // namespace
}  // namespace gz::test
