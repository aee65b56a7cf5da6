// The window's geometry, its cursor, and real time following the console clock.
#include <gtest/gtest.h>

#include "realtime/cursor.hpp"
#include "realtime/geometry.hpp"
#include "realtime/pacer.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = 1'000'000;

TEST(WindowGeometry, PictureIsTheLargestCentred4By3Rectangle) {
    EXPECT_EQ(picture_area(960, 720), (Area{0, 0, 960, 720}));
    EXPECT_EQ(picture_area(1920, 1080), (Area{240, 0, 1440, 1080}));
    EXPECT_EQ(picture_area(800, 800), (Area{0, 100, 800, 600}));
    EXPECT_EQ(picture_area(320, 240), (Area{0, 0, 320, 240}));
    // 320 by 200 into 960 by 720: three times across, four times down, then shrunk to 720 rows.
    EXPECT_EQ(whole_factor(320, 960), 3);
    EXPECT_EQ(whole_factor(200, 720), 4);
    EXPECT_EQ(whole_factor(640, 960), 2);
    EXPECT_EQ(whole_factor(640, 640), 1);
    EXPECT_EQ(whole_factor(640, 320), 1);
}

TEST(WindowGeometry, WindowOpensAtTheLargestWhole320By240ThatFitsWithItsFrame) {
    EXPECT_EQ(window_multiple(1920, 1080), 4);  // 1280x960
    EXPECT_EQ(window_multiple(1920, 1040), 4);
    EXPECT_EQ(window_multiple(3840, 2160), 8);  // 2560x1920
    EXPECT_EQ(window_multiple(1280, 1024), 3);  // 1280 wide leaves no room for a frame
    EXPECT_EQ(window_multiple(1312, 1024), 4);
    EXPECT_EQ(window_multiple(1024, 768), 2);
    EXPECT_EQ(window_multiple(640, 400), 1);
    EXPECT_EQ(window_multiple(200, 100), 1);
}

TEST(WindowGeometry, CursorIsTheTwoBottomRowsOfItsCell) {
    // 80 columns shown in 1280 by 960 at (0, 0): a pixel is 2 wide and 4.8 high.
    EXPECT_EQ(cursor_area({true, {3, 2}}, 640, 200, Area{0, 0, 1280, 960}), (Area{32, 67, 16, 9}));
    // 40 columns in 960 by 720 placed at (160, 0).
    EXPECT_EQ(cursor_area({true, {1, 1}}, 320, 200, Area{160, 0, 960, 720}), (Area{160, 21, 24, 7}));
    EXPECT_EQ(cursor_area({false, {3, 2}}, 640, 200, Area{0, 0, 1280, 960}), (Area{}));
}

TEST(Pacer, RealTimeFollowsTheClockAndNeverCatchesUpInABurst) {
    Pacer p;
    p.rebase(0, 1000 * ms);
    // Ahead by more than the slack: wait for all of it.
    EXPECT_EQ(p.wait_needed(1 * ms, 1000 * ms, false), 0);
    EXPECT_EQ(p.wait_needed(5 * ms, 1000 * ms, false), 5 * ms);
    EXPECT_EQ(p.wait_needed(5 * ms, 1000 * ms, true), 0);
    EXPECT_EQ(p.wait_needed(500 * ms, 1000 * ms, true), 0);
    EXPECT_EQ(p.wait_needed(1500 * ms, 1000 * ms, true), 1500 * ms);
    // A little behind: no wait, the mapping stays.
    EXPECT_EQ(p.wait_needed(10 * ms, 1015 * ms, false), 0);
    EXPECT_EQ(p.ahead(10 * ms, 1015 * ms), -5 * ms);
    // Far behind (the machine stalled for a second): the mapping moves, so
    // the next 5 ms of console time take 5 ms of real time again.
    EXPECT_EQ(p.wait_needed(20 * ms, 2000 * ms, false), 0);
    EXPECT_EQ(p.ahead(20 * ms, 2000 * ms), 0);
    EXPECT_EQ(p.wait_needed(25 * ms, 2000 * ms, false), 5 * ms);
}

}  // namespace
}  // namespace gz::test
