// Animated GIFs: frames only where the picture changed, at most one per
// 20 ms of console time, the changed box alone, delays that add up to the
// console time, and giflib reading back what was written, whatever the box.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <tuple>

#include "console/palette.hpp"
#include "image/gif.hpp"
#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = 1'000'000;

// Lets console time pass: each pass of a pause is 0.2 ms.
void wait_ms(Console& con, int n) { con.pause(n * 5); }

int total_cs(const Animation& a) {
    return std::accumulate(a.boxes.begin(), a.boxes.end(), 0, [](int t, const GifBox& b) { return t + b.delay_cs; });
}

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("gizzard_gif_test_" + name)).string();
}

// A mode 7 screen (320 by 200) at twice the size in the window's 4:3 shape:
// a pixel is 2 wide and 2.4 tall.
struct Drawing {
    TestConsole t;
    Animator animator{2, true};
    std::int64_t first_slot = 0;

    Drawing() {
        t.con.set_mode(7);
        animator.offer(t.con);
        first_slot = t.con.clock().now_ns() / Animator::frame_ns * Animator::frame_ns;
    }
};

TEST(Gif, AFrameHoldsOnlyTheBoxThatChangedWithTheRestShowingThrough) {
    Drawing d;
    wait_ms(d.t.con, 30);
    d.t.con.plot(10, 20, 14);
    d.animator.offer(d.t.con);
    wait_ms(d.t.con, 30);
    d.t.con.draw_line(0, 0, 30, 30, 12);
    const std::int64_t end = d.t.con.clock().now_ns();
    const Animation a = d.animator.finish(d.t.con, 2000 * ms);
    ASSERT_EQ(a.boxes.size(), 3u);
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    // The whole black screen first.
    const GifBox& first = a.boxes[0];
    EXPECT_EQ(std::make_tuple(first.x, first.y, first.width, first.height), std::make_tuple(0, 0, 640, 480));
    EXPECT_EQ(std::count(first.colours.begin(), first.colours.end(), 0), 640 * 480);
    // Pixel (10, 20): columns 20 and 21, rows 48 to 50.
    const GifBox& dot = a.boxes[1];
    EXPECT_EQ(std::make_tuple(dot.x, dot.y, dot.width, dot.height), std::make_tuple(20, 48, 2, 3));
    EXPECT_EQ(dot.colours, std::vector<std::uint8_t>(6, 14));
    // The line's box: columns 0 to 61, rows 0 to 74; off the line, unchanged.
    const GifBox& line = a.boxes[2];
    EXPECT_EQ(std::make_tuple(line.x, line.y, line.width, line.height), std::make_tuple(0, 0, 62, 75));
    EXPECT_EQ(line.colours[0], 12);
    EXPECT_EQ(line.colours[61], GifBox::unchanged);
    EXPECT_EQ(line.colours[74 * 62], GifBox::unchanged);
    EXPECT_EQ(line.colours[74 * 62 + 61], 12);
    // The delays: the console time from the first frame to the end, then the hold.
    // Frames start on a 20 ms grid: every delay but the last is whole 20 ms.
    EXPECT_EQ(a.boxes[0].delay_cs % 2, 0);
    EXPECT_EQ(a.boxes[1].delay_cs % 2, 0);
    EXPECT_EQ(total_cs(a), (end - d.first_slot) / (10 * ms) + 200);
}

// A hundred drawing calls 2 ms apart, offered at each, then a rest.
void dots(Drawing& d) {
    for (int i = 0; i < 100; ++i) {
        d.t.con.plot(i, 5, 1 + i % 15);
        d.animator.offer(d.t.con);
    }
    wait_ms(d.t.con, 40);
    d.animator.offer(d.t.con);
}

TEST(Gif, AtMostAFrameEvery20msAndNoneWhenThePictureIsAsBefore) {
    Drawing d;
    dots(d);
    const std::size_t before = d.animator.finish(d.t.con, 0).boxes.size();
    // Drawn and taken back within one frame's time: no frame for it.
    Drawing e;
    dots(e);
    e.t.con.plot(200, 100, 9);
    e.animator.offer(e.t.con);
    e.t.con.plot(200, 100, 0);
    wait_ms(e.t.con, 40);
    e.animator.offer(e.t.con);
    const Animation a = e.animator.finish(e.t.con, 0);
    EXPECT_EQ(a.boxes.size(), before);
    // 100 calls of 2 ms and a little: 200 ms, ten or eleven frames of 20 ms and the first.
    EXPECT_GE(a.boxes.size(), 11u);
    EXPECT_LE(a.boxes.size(), 13u);
    for (std::size_t i = 0; i + 1 < a.boxes.size(); ++i) EXPECT_GE(a.boxes[i].delay_cs, 2) << i;
}

TEST(Gif, ALongStillIsCarriedByFramesThatChangeNothing) {
    Drawing d;
    const Animation a = d.animator.finish(d.t.con, 700'000 * ms);
    ASSERT_EQ(a.boxes.size(), 2u);
    EXPECT_EQ(a.boxes[0].delay_cs, 65535);
    EXPECT_EQ(a.boxes[1].colours, std::vector<std::uint8_t>{GifBox::unchanged});
    EXPECT_EQ(total_cs(a), 70'000 + (d.t.con.clock().now_ns() - d.first_slot) / (10 * ms));
}

TEST(Gif, TheFileReadsBackAsTheSamePicturesInTheConsoleColours) {
    Drawing d;
    for (int c = 0; c < 16; ++c) {
        d.t.con.fill_box(c * 20, 0, c * 20 + 19, 199, c);
        wait_ms(d.t.con, 25);
        d.animator.offer(d.t.con);
    }
    d.t.con.draw_circle(160, 100, 50, 15);
    const Animation made = d.animator.finish(d.t.con, 1000 * ms);
    const std::string path = temp_path("round_trip.gif");
    std::string error;
    ASSERT_TRUE(write_gif(path, made, error)) << error;

    Animation back;
    ASSERT_TRUE(read_gif(path, back, error)) << error;
    std::string difference;
    EXPECT_TRUE(same_pictures(made, back, difference)) << difference;
    ASSERT_EQ(back.boxes.size(), made.boxes.size());
    for (std::size_t i = 0; i < made.boxes.size(); ++i) {
        EXPECT_EQ(back.boxes[i].colours, made.boxes[i].colours) << i;
        EXPECT_EQ(back.boxes[i].delay_cs, made.boxes[i].delay_cs) << i;
    }

    // The palette is the console's sixteen colours, and the animation loops.
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_NE(gif->SColorMap, nullptr);
    for (int i = 0; i < 16; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        EXPECT_EQ(static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue), palette[i]) << i;
    }
    DGifCloseFile(gif, &code);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(bytes.find("NETSCAPE2.0\x03\x01\x00\x00", 0, 16), std::string::npos);

    // One pixel or one delay otherwise, and the pictures differ.
    Animation other = back;
    other.boxes[3].colours[0] = other.boxes[3].colours[0] == 1 ? 2 : 1;
    EXPECT_FALSE(same_pictures(made, other, difference));
    EXPECT_EQ(difference, "frame 4 differs");
    other = back;
    other.boxes.back().delay_cs += 2;
    EXPECT_FALSE(same_pictures(made, other, difference));
    other.boxes.pop_back();
    EXPECT_FALSE(same_pictures(made, other, difference));
    std::remove(path.c_str());
}

// Boxes that take the coder through its corners: a table that fills many
// times over (noise), runs longer than any code (one colour, all unchanged),
// runs cut by a full table, and a single pixel.
TEST(Gif, EveryKindOfBoxReadsBackPixelForPixel) {
    Animation a{640, 480, {}};
    std::uint32_t seed = 12345;
    const auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        const std::uint8_t c = static_cast<std::uint8_t>((seed >> 16) % 17);
        return c == 16 ? GifBox::unchanged : c;
    };
    const auto add = [&a](int w, int h, auto colour) {
        GifBox box{0, 0, w, h, {}, 2};
        for (int i = 0; i < w * h; ++i) box.colours.push_back(colour(i));
        a.boxes.push_back(std::move(box));
    };
    add(640, 480, [](int) { return std::uint8_t{0}; });
    add(640, 480, [](int) { return GifBox::unchanged; });
    add(300, 200, [&noise](int) { return noise(); });
    // Noise with runs of every length from 1 to 4000 between.
    add(640, 480, [&noise](int i) {
        return (i / 997) % 2 ? std::uint8_t{7} : (i % 4001 < i / 160 ? std::uint8_t{9} : noise());
    });
    add(640, 480, [](int i) { return static_cast<std::uint8_t>(i / 2 % 3 ? 15 : i / 1000 % 16); });
    add(1, 1, [](int) { return std::uint8_t{3}; });
    const std::string path = temp_path("corners.gif");
    std::string error;
    ASSERT_TRUE(write_gif(path, a, error)) << error;
    Animation back;
    ASSERT_TRUE(read_gif(path, back, error)) << error;
    ASSERT_EQ(back.boxes.size(), a.boxes.size());
    for (std::size_t i = 0; i < a.boxes.size(); ++i) EXPECT_EQ(back.boxes[i].colours, a.boxes[i].colours) << i;
    std::remove(path.c_str());
}

TEST(Gif, FilesThatCannotBeWrittenOrReadSayWhy) {
    Drawing d;
    const Animation a = d.animator.finish(d.t.con, 0);
    std::string error;
    EXPECT_FALSE(write_gif("/nonexistent-dir/x.gif", a, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    const std::string path = temp_path("not_a.gif");
    std::ofstream(path) << "not a picture";
    Animation back;
    EXPECT_FALSE(read_gif(path, back, error));
    EXPECT_NE(error.find(path), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace gz::test
