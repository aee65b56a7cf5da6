// Modes, colours, printing, wrapping and scrolling.
#include <gtest/gtest.h>

#include "console/frame.hpp"
#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

// Checks a console by changing modes, drawing and printing on it, then reading back its cells,
// pixels, colours and cursor. Each case builds a fresh TestConsole, so nothing carries over
// between cases. The argument orders differ: `locate` and `cell` take row then column, `plot` and
// `pixel` take x then y, and the cursor comes back as a Point of column then row. Background
// colour in graphics is checked twice, in the stored pixels and in the finished frame, because the
// two may differ.
struct ModeCase {
    int from;
    int to;
    int columns;
    int width;
    int foreground;
    Point centre;
};

TEST(Screen, ModeChangesGiveTheirShapeColoursAndCentre) {
    // Going back to mode 0 keeps the column count of the mode left behind: 40 from mode 7, 80 from
    // modes 2 and 8. Width 0 stands for text.
    const ModeCase cases[] = {
        {0, 7, 40, 320, 15, {160, 100}}, {0, 8, 80, 640, 15, {320, 100}}, {0, 2, 80, 640, 1, {320, 100}},
        {7, 0, 40, 0, 7, {0, 0}},         {2, 0, 80, 0, 7, {0, 0}},         {8, 0, 80, 0, 7, {0, 0}},
    };
    for (const ModeCase& c : cases) {
        TestConsole t;
        t.con.set_mode(2);  // leave the start mode, then go to `from`
        t.con.set_mode(c.from);
        // A colour and a cursor position unlike the defaults, so the checks below fail if the mode
        // change does not reset them.
        t.con.set_color(3);
        t.con.locate(5, 5);
        t.con.set_mode(c.to);
        EXPECT_EQ(t.con.mode(), c.to);
        EXPECT_EQ(t.con.columns(), c.columns) << c.from << "->" << c.to;
        EXPECT_EQ(t.con.width(), c.width);
        EXPECT_EQ(t.con.foreground(), c.foreground);
        EXPECT_EQ(t.con.drawing_colour(), c.foreground);
        EXPECT_EQ(t.con.background(), 0);
        EXPECT_EQ(t.con.cursor(), (Point{1, 1}));
        // The {0, 0} centres of the text rows are fillers and are not compared.
        if (c.to != 0) {
            EXPECT_EQ(t.con.current_point(), c.centre);
        }
    }
}

TEST(Screen, SameModeKeepsThePicture) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.plot(10, 10, 4);
    t.con.set_mode(7);
    t.con.set_mode(7, 0);
    EXPECT_EQ(t.con.pixel(10, 10), 4);
}

TEST(Screen, BackgroundInGraphicsShowsColourZeroWithoutRewritingPixels) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.plot(5, 5, 4);
    // The plotted pixels keep their numbers; the frame shows number 0 as background colour 1,
    // while the 4 stays 4.
    t.con.set_color(6, 1);
    EXPECT_EQ(t.con.pixel(0, 0), 0);
    const Frame f = make_frame(t.con);
    EXPECT_EQ(f.at(0, 0), 1);
    EXPECT_EQ(f.at(5, 5), 4);
    EXPECT_EQ(t.con.foreground(), 6);
    // A real mode change drops the background back to 0.
    t.con.set_mode(8);
    EXPECT_EQ(make_frame(t.con).at(0, 0), 0);
}

TEST(Screen, TextModeColoursApplyToLaterCharactersAndBackgroundWraps) {
    TestConsole t;
    t.con.print_text("a");
    // Text backgrounds run from 0 to 7, so 12 comes out as 12 - 8 = 4. The "a" already printed
    // keeps 7 on 0.
    t.con.set_color(14, 12);
    t.con.print_text("b");
    EXPECT_EQ(t.con.cell(1, 1), (Cell{'a', 7, 0}));
    EXPECT_EQ(t.con.cell(1, 2), (Cell{'b', 14, 4}));
}

TEST(Screen, ClearScreenKeepsColoursAndHomesCursor) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.set_color(6, 1);
    t.con.plot(3, 3, 4);
    t.con.locate(5, 5);
    t.con.clear_screen();
    // Cleared pixels hold number 0, not the background's number 1.
    EXPECT_EQ(t.con.pixel(3, 3), 0);
    EXPECT_EQ(t.con.cursor(), (Point{1, 1}));
    EXPECT_EQ(t.con.current_point(), (Point{160, 100}));
    EXPECT_EQ(t.con.foreground(), 6);
    EXPECT_EQ(t.con.background(), 1);
}

TEST(Print, TextThatJustFillsItsRowThenLineEndMovesDownOne) {
    TestConsole t;
    // The 80th character must leave the move to row 2 pending; otherwise the line end would add a
    // second move and the cursor would land on row 3.
    t.con.print_line(std::string(80, 'x'));
    EXPECT_EQ(t.con.cursor(), (Point{1, 2}));
    t.con.print_text(std::string(80, 'y'));
    t.con.print_text("z");
    EXPECT_EQ(t.con.cell(3, 1).ch, 'z');
}

TEST(Print, LongerThanRestOfRowStartsOnNextRowUnlessAtColumnOne) {
    TestConsole t;
    t.con.locate(1, 75);
    t.con.print_text("abcdefg");  // 7 > 6 left
    EXPECT_EQ(t.con.cell(1, 75).ch, ' ');
    EXPECT_EQ(t.con.cell(2, 1).ch, 'a');
    t.con.locate(1, 75);
    t.con.print_text("abcdef");  // fits exactly
    EXPECT_EQ(t.con.cell(1, 80).ch, 'f');
    t.con.locate(5, 1);
    // At column one a fresh row would gain nothing, so 80 characters fill row 5 and the other 5
    // end at column 5 of row 6.
    t.con.print_text(std::string(85, 'w'));  // wraps at the edge
    EXPECT_EQ(t.con.cell(5, 80).ch, 'w');
    EXPECT_EQ(t.con.cell(6, 5).ch, 'w');
    EXPECT_EQ(t.con.cell(6, 6).ch, ' ');
}

TEST(Print, ANewRowBelowRow24ScrollsRows1To24InTextAndGraphics) {
    for (int mode : {0, 7}) {
        TestConsole t;
        t.con.set_mode(mode);
        for (int i = 1; i <= 25; ++i) t.con.print_line(std::string(1, static_cast<char>('A' + i - 1)));
        // the line ends of lines 24 and 25 each scroll: 'C' on row 1, 'Y' on row 23
        EXPECT_EQ(t.con.cursor(), (Point{1, 24}));
        if (mode == 0) {
            EXPECT_EQ(t.con.cell(1, 1).ch, 'C');
            EXPECT_EQ(t.con.cell(23, 1).ch, 'Y');
            EXPECT_EQ(t.con.cell(24, 1).ch, ' ');
        } else {
            // row 1 holds a glyph, row 24 is empty
            bool lit_row1 = false, lit_row24 = false;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    lit_row1 |= t.con.pixel(x, y) == 15;
                    // Glyphs are 8 pixels high, so row 24 starts at y = 23 * 8 = 184. Any colour
                    // but 0 there means the scroll left something behind.
                    lit_row24 |= t.con.pixel(x, 184 + y) != 0;
                }
            EXPECT_TRUE(lit_row1);
            EXPECT_FALSE(lit_row24);
        }
    }
}

TEST(Print, GraphicsGlyphInForegroundRestColourZero) {
    TestConsole t;
    t.con.set_mode(7);
    // Colour 2 everywhere tells a pixel the text wrote as 0 from one it did not touch. Row 2,
    // column 3 covers x 16 to 23 and y 8 to 15; the blank covers x 24 to 31, so x = 32 must still
    // be 2.
    t.con.fill_box(0, 0, 319, 199, 2);
    t.con.locate(2, 3);
    t.con.print_text("\xDB ");  // full block, then a blank
    for (int y = 8; y < 16; ++y)
        for (int x = 16; x < 24; ++x) EXPECT_EQ(t.con.pixel(x, y), 15);
    for (int x = 24; x < 32; ++x) EXPECT_EQ(t.con.pixel(x, 8), 0);
    EXPECT_EQ(t.con.pixel(32, 8), 2);
}

TEST(Print, LocateClampsToRows1To24) {
    TestConsole t;
    t.con.locate(25, 1);
    EXPECT_EQ(t.con.cursor(), (Point{1, 24}));
}

}  // namespace
}  // namespace gz::test
