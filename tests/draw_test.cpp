// Points, lines, boxes, circles and clipping on the graphics screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <utility>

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


// The pixels a line from (x0, y0) to (x1, y1) lights when walked step by step
// from end to end with the usual error term, kept where they are on a w by h screen.
std::set<std::pair<int, int>> walked_line(int x0, int y0, int x1, int y1, int w, int h) {
    std::set<std::pair<int, int>> lit;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) lit.insert({x0, y0});
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    return lit;
}

std::set<std::pair<int, int>> lit_pixels(const Console& con) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < con.height(); ++y)
        for (int x = 0; x < con.width(); ++x)
            if (con.pixel(x, y)) lit.insert({x, y});
    return lit;
}

TEST(LineClipping, ClippedLinesLightTheSamePixelsAsTheWholeWalk) {
    std::mt19937 rng(12345);
    struct Range {
        int lo, hi, count;
    };
    // near the screen, well beyond it, and out to the coordinate limit
    const Range ranges[] = {{-400, 1000, 3000}, {-20000, 20000, 1000}, {-1000000, 1000000, 10}};
    for (int mode : {7, 8}) {
        TestConsole t;
        t.con.set_mode(mode);
        for (const Range& r : ranges) {
            std::uniform_int_distribution<int> coord(r.lo, r.hi);
            for (int n = 0; n < r.count; ++n) {
                const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
                const auto walked = walked_line(x0, y0, x1, y1, t.con.width(), t.con.height());
                const std::int64_t before = t.con.clock().now_ns();
                t.con.draw_line(x0, y0, x1, y1, 15);
                // every walked pixel is lit, and the line wrote as many as were walked
                const auto lit = std::count_if(walked.begin(), walked.end(),
                                               [&](auto p) { return t.con.pixel(p.first, p.second) == 15; });
                const std::int64_t written = (t.con.clock().now_ns() - before - cost::draw_call_ns) / cost::pixel_ns;
                ASSERT_EQ(lit, static_cast<long>(walked.size()))
                    << "mode " << mode << ": (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
                ASSERT_EQ(written, static_cast<std::int64_t>(walked.size()))
                    << "mode " << mode << ": (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
                t.con.draw_line(x0, y0, x1, y1, 0);
            }
        }
    }
}

TEST(DrawingTime, OffTheScreenOnlyTheVisiblePixelsCost) {
    struct Case {
        const char* what;
        std::function<void(Console&)> draw;
        long visible;  // pixels that land on the 320 by 200 screen; -1: as many as are lit
        long calls = 1;
        long written = -1;  // pixels the calls write together; -1: the visible ones
    };
    const Case cases[] = {
        {"line wholly off", [](Console& c) { c.draw_line(5000, 5000, 90000, 99999, 15); }, 0},
        {"diagonal through the corner", [](Console& c) { c.draw_line(-1000000, -1000000, 1000000, 1000000, 15); }, 200},
        {"row across", [](Console& c) { c.draw_line(-99999, 50, 99999, 50, 15); }, 320},
        {"box around the screen", [](Console& c) { c.draw_box(-1000000, -1000000, 1000000, 1000000, 15); }, 0},
        {"box with one edge across", [](Console& c) { c.draw_box(-1000000, 10, 1000000, 99999, 15); }, 320},
        {"box with its corners off", [](Console& c) { c.draw_box(-5, 10, 400, 20, 15); }, 2 * 320},
        {"box on the screen", [](Console& c) { c.draw_box(10, 10, 14, 12, 15); }, 5 + 5 + 1 + 1},
        {"circle around the screen", [](Console& c) { c.draw_circle(160, 100, 1000000, 15); }, 0},
        {"circle far off", [](Console& c) { c.draw_circle(-50000, 70000, 20, 15); }, 0},
        {"circle partly on", [](Console& c) { c.draw_circle(-1000, 100, 1100, 15); }, -1},
        {"circle of the largest radius, its edge on", [](Console& c) { c.draw_circle(-999840, 100, 1000000, 15); }, -1},
        {"picture moves off and back, four times the diagonal",
         [](Console& c) { c.draw_macro("bm0,0 m99999,99999 m0,0 m99999,99999 m0,0"); }, 200, 4, 4 * 200},
    };
    for (const Case& k : cases) {
        TestConsole t;
        t.con.set_mode(7);
        const std::int64_t before = t.con.clock().now_ns();
        k.draw(t.con);
        const long lit = static_cast<long>(lit_pixels(t.con).size());
        if (k.visible >= 0) {
            EXPECT_EQ(lit, k.visible) << k.what;
        }
        const long written = k.written >= 0 ? k.written : lit;
        EXPECT_EQ(t.con.clock().now_ns() - before, k.calls * cost::draw_call_ns + written * cost::pixel_ns)
            << k.what;
    }
}

// A circle that just fits on the screen, moved one pixel each way: where it
// crosses an edge it lights the moved pixels that are still on the screen,
// and it costs what it lights.
TEST(Circle, OneThatFitsAndOneClippedLightTheSamePixels) {
    struct Case {
        int mode, x, y, radius;  // touching the screen's edges at a corner
    };
    // mode 7: 119 * 213/256 = 99.0; mode 8: 7 * 107/256 = 2.9, 1 * 107/256 = 0.4
    const Case cases[] = {{7, 119, 99, 119}, {7, 200, 100, 119}, {8, 7, 3, 7}, {8, 632, 196, 7}, {8, 1, 0, 1}};
    for (const Case& c : cases) {
        TestConsole fits;
        fits.con.set_mode(c.mode);
        fits.con.draw_circle(c.x, c.y, c.radius, 14);
        const auto whole_circle = lit_pixels(fits.con);
        ASSERT_EQ(whole_circle.count({c.x + c.radius, c.y}), 1u) << c.mode << " r" << c.radius;
        ASSERT_EQ(whole_circle.count({c.x - c.radius, c.y}), 1u);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            TestConsole moved;
            moved.con.set_mode(c.mode);
            const std::int64_t before = moved.con.clock().now_ns();
            moved.con.draw_circle(c.x + dx, c.y + dy, c.radius, 14);
            std::set<std::pair<int, int>> expected;
            for (const auto& [x, y] : whole_circle)
                if (x + dx >= 0 && x + dx < moved.con.width() && y + dy >= 0 && y + dy < moved.con.height())
                    expected.insert({x + dx, y + dy});
            const auto lit = lit_pixels(moved.con);
            EXPECT_EQ(lit, expected) << c.mode << " r" << c.radius << " moved " << dx << "," << dy;
            EXPECT_EQ(moved.con.clock().now_ns() - before,
                      cost::draw_call_ns + static_cast<long>(lit.size()) * cost::pixel_ns);
        }
    }
}

// Consoles one after another, as a test bench makes them: each one counts
// every pixel its own calls write, whatever the consoles before it drew. Each
// console draws one row, in the next colour, so that what an earlier console
// left on that row holds the number of one console's own first call.
TEST(DrawingTime, EachConsoleCountsItsOwnPixels) {
    for (int colour = 0; colour <= 15; ++colour) {
        TestConsole t;
        t.con.set_mode(7);
        const std::int64_t before = t.con.clock().now_ns();
        t.con.draw_line(0, 10, 99, 10, colour);
        EXPECT_EQ(t.con.clock().now_ns() - before, cost::draw_call_ns + 100 * cost::pixel_ns) << "colour " << colour;
    }
}

}  // namespace
}  // namespace gz::test
