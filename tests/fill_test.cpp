// The run-by-run fill against a plain pixel-by-pixel fill of the same region:
// the same pixels, the same drawing time, colour and pen, on screens drawn by
// many random picture strings and filled from many points.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

// The fill by single pixels: a stack of pixels, each taking its four
// neighbours that are neither seen nor of the border colour.
long pixel_fill(Console& con, int x, int y, int paint, int border) {
    const int w = con.width(), h = con.height();
    if (x < 0 || y < 0 || x >= w || y >= h || con.pixel(x, y) == border) return 0;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> todo{{x, y}};
    seen[static_cast<std::size_t>(y) * w + x] = 1;
    long count = 0;
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        con.put_pixel(px, py, paint);
        ++count;
        constexpr int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = px + dx[k], ny = py + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            auto& s = seen[static_cast<std::size_t>(ny) * w + nx];
            if (s || con.pixel(nx, ny) == border) continue;
            s = 1;
            todo.push_back({nx, ny});
        }
    }
    return count;
}

// A picture string of moves, colours, blanks and fills, shaped like the
// program's own but with random numbers; some moves leave the screen.
std::string random_picture(std::mt19937& rng) {
    auto num = [&](int top) { return std::to_string(std::uniform_int_distribution<int>(0, top)(rng)); };
    std::string s;
    const int commands = std::uniform_int_distribution<int>(1, 40)(rng);
    for (int i = 0; i < commands; ++i) {
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: s += "c" + num(15); break;
        case 1: s += "b"; break;
        case 2: s += "m" + num(700) + "," + num(220); break;
        case 3: s += "bm" + num(640) + "," + num(200); break;
        case 4: s += "u" + num(120); break;
        case 5: s += "d" + num(120); break;
        case 6: s += "e" + num(120); break;
        case 7: s += "p" + num(15) + "," + num(15); break;
        default: s += "m" + num(640) + "," + num(200); break;
        }
        s += ' ';
    }
    return s;
}

// Two consoles draw the same screen; one fills with the picture string's
// fill, the other by single pixels; everything must agree afterwards.
void expect_same_fills(int mode, const std::string& picture, std::mt19937& rng, int fills) {
    TestConsole a, b;
    for (TestConsole* t : {&a, &b}) {
        t->con.set_mode(mode);
        t->con.draw_circle(160, 100, 40, 3);
        t->con.draw_macro(picture);
    }
    ASSERT_EQ(a.con.pixels(), b.con.pixels());
    const int w = a.con.width(), h = a.con.height();
    for (int i = 0; i < fills; ++i) {
        // Now and then a start off the screen, which fills nothing.
        const int x = std::uniform_int_distribution<int>(0, w + w / 8)(rng);
        const int y = std::uniform_int_distribution<int>(0, h + h / 8)(rng);
        const int paint = std::uniform_int_distribution<int>(0, 15)(rng);
        // Mostly a border colour that the screen holds.
        const int border = i % 2 ? a.con.pixels()[std::uniform_int_distribution<std::size_t>(
                                       0, a.con.pixels().size() - 1)(rng)]
                                 : std::uniform_int_distribution<int>(0, 15)(rng);
        const std::string pen = "bm" + std::to_string(x) + "," + std::to_string(y);
        a.con.draw_macro(pen + " p" + std::to_string(paint) + "," + std::to_string(border));
        b.con.draw_macro(pen);
        const int p = b.con.clamp_colour(paint);
        pixel_fill(b.con, x, y, p, b.con.clamp_colour(border));
        b.con.finish_draw(b.con.current_point(), p);
        ASSERT_EQ(a.con.pixels(), b.con.pixels()) << picture << " then " << pen << " p" << paint << "," << border;
        ASSERT_EQ(a.con.clock().now_ns(), b.con.clock().now_ns()) << picture;
        ASSERT_EQ(a.con.drawing_colour(), b.con.drawing_colour());
        ASSERT_EQ(a.con.current_point(), b.con.current_point());
    }
}

TEST(Fill, RunsFillExactlyWhatSinglePixelsFill) {
    std::mt19937 rng(20261221);
    for (int i = 0; i < 40; ++i)
        for (int mode : {2, 7, 8}) ASSERT_NO_FATAL_FAILURE(expect_same_fills(mode, random_picture(rng), rng, 6));
}

}  // namespace
}  // namespace gz::test
