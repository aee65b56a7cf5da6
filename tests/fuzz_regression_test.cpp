// Inputs that once broke the console, kept so that they stay harmless.
#include <gtest/gtest.h>

#include <string>

#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

std::string repeated(const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
}

// 21,500 blank moves of 99,999 pixels would take the pen past the range of
// its coordinates; the pen stays far off the screen, on its own side, and an
// absolute move brings it back to draw as usual.
TEST(FuzzRegression, VeryLongRelativeMovesKeepThePenInRange) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.draw_macro(repeated("be99999", 21'500));
    EXPECT_GT(t.con.current_point().x, 320);
    EXPECT_LT(t.con.current_point().y, 0);
    t.con.draw_macro(repeated("bd99999", 43'000));
    EXPECT_GT(t.con.current_point().y, 200);
    t.con.draw_macro("bm160,100 c4 e5");
    EXPECT_EQ(t.con.current_point(), (Point{165, 95}));
    EXPECT_EQ(t.con.pixel(160, 100), 4);
    EXPECT_EQ(t.con.pixel(165, 95), 4);
}

}  // namespace
}  // namespace gz::test
