// What the terminal is sent for the console's screen: text cells placed and
// doubled for 40 columns, a clear when the kind of picture changes, half
// blocks fitted to the terminal, and the message of a terminal too small.
#include <gtest/gtest.h>

#include <string>

#include "console/frame.hpp"
#include "fake_host.hpp"
#include "terminal/painter.hpp"

namespace gz::test {
namespace {

std::string paint(Painter& p, const Console& con, bool changed = true) {
    std::string out;
    p.paint(con, make_frame(con), changed, out);
    return out;
}

TEST(TerminalPainter, TextCentredAndFortyColumnsDoubled) {
    TestConsole t;
    t.con.set_mode(0);
    t.con.print_text("AB");
    Painter p(false, false);
    p.resize({100, 31, 0, 0});
    std::string out = paint(p, t.con);
    EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
    EXPECT_NE(out.find("\x1b[4;11H\x1b[37;40mAB   "), std::string::npos) << "80 by 25 at column 11, row 4";
    EXPECT_EQ(paint(p, t.con, false), "") << "nothing changed, nothing written";
    t.con.set_mode(7);
    t.con.set_mode(0);  // 40 columns
    ASSERT_EQ(t.con.columns(), 40);
    t.con.print_text("AB");
    // The same 80 terminal columns: "A", a blank, "B" over the "AB" of before,
    // so only the second and third cells are written.
    EXPECT_EQ(paint(p, t.con), "\x1b[4;12H B");
}

TEST(TerminalPainter, GraphicsAsHalfBlocksAfterAClear) {
    TestConsole t;
    t.con.set_mode(0);
    Painter p(false, false);
    p.resize({80, 25, 0, 0});
    paint(p, t.con);
    t.con.set_mode(7);
    t.con.set_color(15, 1);
    const std::string out = paint(p, t.con);
    EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J") << "text gone before the picture";
    // 66 by 25 cells of blue, 7 columns in.
    EXPECT_EQ(out.substr(8, 6 + 8), "\x1b[1;8H\x1b[34;44m");
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = out.find("\u2580", at)) != std::string::npos; at += 3) ++blocks;
    EXPECT_EQ(blocks, 66u * 25u);
}

TEST(TerminalPainter, SixelWhenTheTerminalShowsItAndSaysItsPixels) {
    TestConsole t;
    t.con.set_mode(7);
    Painter with_pixels(true, false), without(true, false);
    with_pixels.resize({80, 25, 640, 400});
    without.resize({80, 25, 0, 0});
    EXPECT_NE(paint(with_pixels, t.con).find("\x1bP7;1;0q"), std::string::npos);
    const std::string blocks = paint(without, t.con);
    EXPECT_EQ(blocks.find("\x1bP"), std::string::npos);
    EXPECT_NE(blocks.find("\u2580"), std::string::npos);
}

// xterm's 110 by 40 cells of 6 by 13 pixels, which it says are 664 by 524:
// its border counts in.
TEST(TerminalPainter, SixelPictureOnTheCellsAloneAndLeftOffTheLastRow) {
    TestConsole t;
    t.con.set_mode(7);
    Painter p(true, false);
    p.resize({110, 40, 664, 524});
    const std::string out = paint(p, t.con);
    // 660 by 495 at the top-left cell: rows 1 to 39 (39 * 13 = 507 pixels), the last row free.
    EXPECT_NE(out.find("\x1b[1;1H\x1bP7;1;0q\"1;1;660;495#"), std::string::npos);
    EXPECT_EQ(out.find(";664;"), std::string::npos);
}

TEST(TerminalPainter, SixelTurnedOnLaterPaintsAfresh) {
    TestConsole t;
    t.con.set_mode(7);
    Painter p(false, false);
    p.resize({80, 25, 640, 400});
    EXPECT_EQ(paint(p, t.con).find("\x1bP"), std::string::npos) << "half blocks at first";
    EXPECT_FALSE(p.use_sixel(false));
    EXPECT_TRUE(p.use_sixel(true));
    EXPECT_FALSE(p.use_sixel(true));
    const std::string out = paint(p, t.con, false);  // a whole paint even with no change in the frame
    EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J") << "the blocks gone before the picture";
    EXPECT_NE(out.find("\x1bP7;1;0q"), std::string::npos);
}

TEST(TerminalPainter, TooSmallBelowEightyByTwentyFive) {
    Painter p(false, false);
    for (const TtySize& s : {TtySize{79, 25, 0, 0}, TtySize{80, 24, 0, 0}}) {
        p.resize(s);
        EXPECT_FALSE(p.fits());
    }
    p.resize({80, 25, 0, 0});
    EXPECT_TRUE(p.fits());
    p.resize({70, 20, 0, 0});
    const std::string msg = p.too_small();
    EXPECT_NE(msg.find("Too small: 70x20"), std::string::npos);
    EXPECT_NE(msg.find("GIZZARD needs 80x25"), std::string::npos);
}

}  // namespace
}  // namespace gz::test
