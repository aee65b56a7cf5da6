// Zud Avozorov '94 through the whole program: the title page, the field, "q".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow_bench.hpp"
#include "tests/glyph_text.hpp"

namespace gz::test {
namespace {

// Drives the program from its title to the baseball screen and compares what the console holds
// with shapes and texts written out here. The first test looks at the title page, in mode 0; the
// others go through reach_field, which presses one key there and stops in mode 7 at the field's
// wait. The field is then judged pixel by pixel, and by which keys leave it.
constexpr int grass = 2;
constexpr int base = 7;

// From the title through the game's title page to the field, waiting.
void reach_field(Bench& b, const std::string& key = " ") {
    // A failed ASSERT returns from this helper only, so the tests call it inside
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(reach(b, Screen::ProBaseball));
    b.press(key);
    ASSERT_TRUE(b.run_until_waiting());
    ASSERT_EQ(b.screen(), Screen::ProBaseball);
    // Both pages share one Screen value, so the mode is what tells the field from the title page.
    ASSERT_EQ(b.con().mode(), 7);
}

struct Box {
    int x1, y1, x2, y2;
    // Both corners belong to the box: 145 to 155 is 11 pixels, not 10. Corners must be given in
    // rising order, or nothing is held.
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The four bases' boxes: second, third, first, and home plate's square part.
constexpr Box bases[] = {{145, 50, 155, 60}, {90, 95, 100, 105}, {200, 95, 210, 105}, {145, 145, 155, 150}};

// The plate's point: row 150 + k from x 145 + k to 155 - k, down to its tip at (150, 155).
bool in_point(int x, int y) { return y >= 150 && y <= 155 && x >= 145 + (y - 150) && x <= 155 - (y - 150); }

// Sixteen characters of 8 by 8 pixels in the top left corner: x 0 to 127, y 0 to 7.
constexpr Box strip = {0, 0, 127, 7};

TEST(Baseball, TitlePageTextsInTheirColours) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::ProBaseball));
    const Console& c = b.con();
    ASSERT_EQ(c.mode(), 0);
    const struct {
        int row, column, colour;
        std::string text;
    } texts[] = {
        {11, 32, 1, "ZUD AVOZOROV '94"},
        {12, 16, 4, "The ONLY baseball game based on the '94 season!"},
        {13, 33, 14, "Press any key!"},
    };
    for (int row = 1; row <= Console::rows; ++row) {
        // Starts as 80 blanks, so a row without a text must be empty; column 32 becomes index 31.
        std::string expected(80, ' ');
        for (const auto& t : texts)
            if (t.row == row) expected.replace(static_cast<std::size_t>(t.column - 1), t.text.size(), t.text);
        EXPECT_EQ(c.row_text(row), expected) << "row " << row;
    }
    for (const auto& t : texts)
        for (int k = 0; k < static_cast<int>(t.text.size()); ++k) {
            EXPECT_EQ(c.cell(t.row, t.column + k).fg, t.colour) << t.text;
            EXPECT_EQ(c.cell(t.row, t.column + k).bg, 0) << t.text;
        }
}

TEST(Baseball, FieldHasFourGreyBasesASolidPlatePointAndTheQuitStrip) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_field(b));
    const Console& c = b.con();
    EXPECT_EQ(glyph_text(c, 1, 1, 16, 15), "Press Q to quit.");
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = c.pixel(x, y);
            bool on_base = in_point(x, y);
            for (const Box& box : bases) on_base |= box.holds(x, y);
            // Inside the strip either colour passes, as glyph_text has already checked the
            // letters.
            if (strip.holds(x, y)) {
                EXPECT_TRUE(v == 15 || v == 0) << x << "," << y;
            } else if (on_base) {
                EXPECT_EQ(v, base) << x << "," << y;
            } else {
                EXPECT_EQ(v, grass) << x << "," << y;
            }
        }
    EXPECT_EQ(c.pixel(150, 155), base);  // the tip
    EXPECT_EQ(c.pixel(150, 156), grass);
}

TEST(Baseball, QOnTheTitlePageOnlyStartsTheFieldThenQOrCapitalQLeaves) {
    for (const std::string first : {"q", "Q"})
        for (const std::string second : {"q", "Q"}) {
            SCOPED_TRACE(first + " then " + second);
            Bench b;
            ASSERT_NO_FATAL_FAILURE(reach_field(b, first));
            EXPECT_EQ(b.visits(Screen::GamesMenu), 1);
            b.type(second);
            ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
            ASSERT_TRUE(b.run_until_waiting());
            EXPECT_EQ(b.con().mode(), 0);
            EXPECT_EQ(b.con().columns(), 80);
            EXPECT_EQ(b.con().row_text(8).substr(30, 18), "GIZZARD Games Menu");
        }
}

TEST(Baseball, OtherKeysOnTheFieldChangeNoPixel) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_field(b));
    const std::vector<std::uint8_t> before = b.con().pixels();
    const std::uint64_t revision = b.con().revision();
    b.type("aw1 x6");
    b.press(special_key(16));  // the scan code of Q
    // A special key that carries the code of the letter q must not count as the letter.
    b.press(special_key('q'));
    b.press("\r");
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::ProBaseball);
    EXPECT_TRUE(b.con().pixels() == before);
    EXPECT_EQ(b.con().revision(), revision);
    // Leaving now shows that the field was still reading keys after the ones it ignored.
    b.type("Q");
    EXPECT_TRUE(b.run_until_screen(Screen::GamesMenu));
}

}  // namespace
}  // namespace gz::test
