// Points, lines, boxes, circles and clipping on the graphics screen.
#include <gtest/gtest.h>

#include "console/macro_reader.hpp"
#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

struct Graphics : ::testing::Test {
    TestConsole t;
    Console& con = t.con;
    void SetUp() override { con.set_mode(7); }
    long count(int colour) const {
        long n = 0;
        for (int y = 0; y < con.height(); ++y)
            for (int x = 0; x < con.width(); ++x) n += con.pixel(x, y) == colour;
        return n;
    }
};

TEST_F(Graphics, LineDrawsBothEndPointsAndLeavesCurrentPointAtTheEnd) {
    con.draw_line(10, 20, 30, 25, 4);
    EXPECT_EQ(con.pixel(10, 20), 4);
    EXPECT_EQ(con.pixel(30, 25), 4);
    EXPECT_EQ(count(4), 21);
    EXPECT_EQ(con.current_point(), (Point{30, 25}));
    EXPECT_EQ(con.drawing_colour(), 4);
    con.draw_line(5, 5, 5, 5, 2);
    EXPECT_EQ(con.pixel(5, 5), 2);
}

TEST_F(Graphics, LineWithoutColourUsesTheForeground) {
    con.set_color(9);
    con.draw_line(0, 0, 3, 0);
    EXPECT_EQ(con.pixel(3, 0), 9);
}

TEST_F(Graphics, BoxesIncludeTheirCornersInAnyOrder) {
    con.fill_box(50, 60, 40, 55, 6);  // corners given backwards
    EXPECT_EQ(count(6), 11 * 6);
    EXPECT_EQ(con.pixel(40, 55), 6);
    EXPECT_EQ(con.pixel(50, 60), 6);
    EXPECT_EQ(con.pixel(39, 55), 0);
    con.draw_box(100, 100, 104, 103, 3);
    EXPECT_EQ(count(3), 14);
    EXPECT_EQ(con.pixel(102, 101), 0);
    EXPECT_EQ(con.pixel(104, 103), 3);
}

TEST_F(Graphics, ColoursAboveFifteenDrawAsFifteen) {
    con.plot(1, 1, 200);
    EXPECT_EQ(con.pixel(1, 1), 15);
}

TEST_F(Graphics, RealCoordinatesRoundHalfToEven) {
    con.plot(2.5, 3.5, 4);
    EXPECT_EQ(con.pixel(2, 4), 4);
    EXPECT_EQ(whole(2.5), 2);
    EXPECT_EQ(whole(3.5), 4);
    EXPECT_EQ(whole(-2.5), -2);
}

TEST(Circle, VerticalRadiusFollowsTheModesAspect) {
    struct Case {
        int mode;
        int radius;
        int top;  // rows above the centre reached by the outline
    };
    // 20 * 213/256 = 16.6, 20 * 107/256 = 8.4, 11 * 213/256 = 9.2
    const Case cases[] = {{7, 20, 17}, {8, 20, 8}, {2, 20, 8}, {7, 11, 9}};
    for (const Case& c : cases) {
        TestConsole t;
        t.con.set_mode(c.mode);
        const int on = c.mode == 2 ? 1 : 14;
        t.con.draw_circle(100, 100, c.radius, 14);
        EXPECT_EQ(t.con.pixel(100, 100 - c.top), on) << c.mode << " r" << c.radius;
        EXPECT_EQ(t.con.pixel(100, 100 + c.top), on);
        EXPECT_EQ(t.con.pixel(100, 100 - c.top - 1), 0);
        EXPECT_EQ(t.con.pixel(100 + c.radius, 100), on);
        EXPECT_EQ(t.con.pixel(100 + c.radius + 1, 100), 0);
        EXPECT_EQ(t.con.current_point(), (Point{100, 100}));
    }
}

TEST(Circle, FillInsideAnOutlineStaysInside) {
    for (int mode : {7, 8}) {
        for (int r = 1; r <= 25; ++r) {
            TestConsole t;
            t.con.set_mode(mode);
            t.con.draw_circle(150, 100, r, 14);
            t.con.draw_macro("bm150,100 p14,14");
            EXPECT_EQ(t.con.pixel(0, 0), 0) << "mode " << mode << " radius " << r;
            EXPECT_EQ(t.con.pixel(150 + r + 1, 100), 0);
            EXPECT_EQ(t.con.pixel(150, 100), 14);
        }
    }
}

TEST_F(Graphics, EverythingOffTheScreenIsClipped) {
    con.draw_line(-50, 10, 400, 10, 4);
    EXPECT_EQ(con.pixel(0, 10), 4);
    EXPECT_EQ(con.pixel(319, 10), 4);
    con.draw_line(10, -50, 10, 300, 5);
    EXPECT_EQ(con.pixel(10, 0), 5);
    EXPECT_EQ(con.pixel(10, 199), 5);
    con.fill_box(-10, -10, 1000, 1000, 6);
    EXPECT_EQ(count(6), 320 * 200);
    con.draw_circle(0, 0, 30, 2);
    con.draw_circle(319, 199, 30, 2);
    con.plot(-1, 5, 3);
    con.plot(320, 5, 3);
    con.plot(5, 200, 3);
    EXPECT_EQ(count(3), 0);
    EXPECT_EQ(con.current_point(), (Point{5, 200}));
}

}  // namespace
}  // namespace gz::test
