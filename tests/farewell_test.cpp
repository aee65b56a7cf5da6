// The farewell: the scolding in its colours, the beeps, the prompt loop and
// the way out with "cheese".
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

struct Printed {
    int colour;
    const char* text;
};

// Every line of the farewell before the first prompt, with its colour.
constexpr std::array<Printed, 26> farewell_lines = {{
    {14, "YOU QUIT!!!!!"},
    {14, ""},
    {4, "YOU DON'T GET ANY DIET COKE!!!!!!!!!!!"},
    {4, ""},
    {2, "THERE ARE DEAD ROACHES IN YOUR YOGURT!!!!!!"},
    {2, ""},
    {15, ""}, {15, ""}, {15, ""}, {15, ""}, {15, ""},
    {15, ""}, {15, ""}, {15, ""}, {15, ""}, {15, ""},
    {15, "Also available from =GoofyBytes="},
    {15, ""},
    {13, "Sockpile"},
    {13, "Gunk"},
    {13, "Noodle"},
    {13, "Blob"},
    {13, ""},
    {2, "AND I MADE THEM ALL AND YOU DIDN'T HELP!"},
    {2, ""},
    {14, "Type the word 'cheese' to leave."},
}};

const std::string reply_tail = " when you were supposed to type cheese.  Try again.";

// Row `row` holds exactly `text` (then blanks), its characters in `colour` on black.
void expect_row(const Console& c, int row, const std::string& text, int colour) {
    EXPECT_EQ(c.row_text(row), text + std::string(80 - text.size(), ' ')) << "row " << row;
    for (int col = 1; col <= static_cast<int>(text.size()); ++col) {
        EXPECT_EQ(c.cell(row, col).fg, colour) << "row " << row << " column " << col;
        EXPECT_EQ(c.cell(row, col).bg, 0) << "row " << row << " column " << col;
    }
}

bool shows_line_starting(const Console& c, const std::string& text) {
    for (int r = 1; r <= Console::rows; ++r)
        if (c.row_text(r).compare(0, text.size(), text) == 0) return true;
    return false;
}

// Stops at the first prompt, waiting for the typed line.
void reach_prompt(Bench& b) {
    ASSERT_TRUE(reach(b, Screen::Farewell));
    ASSERT_TRUE(b.con().reading_line());
}

TEST(Farewell, TextsInOrderAndInTheirColoursScrollingUpToThePrompt) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    b.type(route_between(Screen::MainMenu, Screen::Farewell));
    ASSERT_TRUE(b.run_until_screen(Screen::Farewell));
    // the screen is cleared and the first 23 lines fill rows 1 to 23
    ASSERT_TRUE(b.run_until([&] { return b.con().cursor().y == 24; }));
    for (int r = 1; r <= 23; ++r) expect_row(b.con(), r, farewell_lines[r - 1].text, farewell_lines[r - 1].colour);
    // the last three lines scroll the first three away; the prompt stands below
    ASSERT_TRUE(b.run_until_waiting());
    for (int r = 1; r <= 23; ++r) expect_row(b.con(), r, farewell_lines[r + 2].text, farewell_lines[r + 2].colour);
    expect_row(b.con(), 24, "? ", 9);
    EXPECT_EQ(b.con().cursor(), (Point{3, 24}));
    EXPECT_EQ(b.con().mode(), 0);
}

TEST(Farewell, SixBeepsAfterEachScoldingLineEighteenBeforeThePrompt) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    b.type(route_between(Screen::MainMenu, Screen::Farewell));
    ASSERT_TRUE(b.run_until_screen(Screen::Farewell));
    // the bell count at the first and the last step with the cursor on each row
    std::array<long, 25> first{}, last{};
    first.fill(-1);
    b.on_step = [&](Bench& bench) {
        const int row = bench.con().cursor().y;
        if (first[24] >= 0) return;  // scrolling has begun
        if (first[row] < 0) first[row] = bells(bench);
        last[row] = bells(bench);
    };
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(bells(b), 18);
    // the cursor is on row n + 1 after line n
    for (int row = 2; row <= 23; ++row) {
        const bool scolding = row == 2 || row == 4 || row == 6;
        EXPECT_EQ(last[row] - first[row], scolding ? 6 : 0) << "after line " << row - 1;
    }
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(last[6], 18);
}

struct WordCase {
    std::string typed;      // the keys before Enter
    std::string delivered;  // what the prompt makes of them
};

TEST(Farewell, WrongWordsEarnTenBeepsAndTheExactReply) {
    const WordCase cases[] = {
        {"Cheese", "Cheese"},       {"CHEESE", "CHEESE"},     {"cheeses", "cheeses"},
        {"", ""},                   {"  Cheese  ", "Cheese"}, {"\" cheese\"", " cheese"},
        {"cheese cheese", "cheese cheese"},
        {"chee\tse", "chee\tse"},  // Tab is part of the line, echoed as its glyph
        {"cheese\t", "cheese\t"},  // only spaces are cut from the end
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE("typed [" + c.typed + "]");
        Bench b;
        ASSERT_NO_FATAL_FAILURE(reach_prompt(b));
        const long before = bells(b);
        long bells_at_insult = -1;
        b.on_step = [&](Bench& bench) {
            if (bells_at_insult < 0 && shows_line_starting(bench.con(), "YOU SUCK!!!!")) bells_at_insult = bells(bench);
        };
        b.type(c.typed + "\r");
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_FALSE(b.ended());
        EXPECT_EQ(bells(b) - before, 10);
        EXPECT_EQ(bells_at_insult - before, 10);  // the beeps come first
        const Console& con = b.con();
        expect_row(con, 21, "? " + c.typed, 9);
        expect_row(con, 22, "YOU SUCK!!!!", 4);
        expect_row(con, 23, "You typed " + c.delivered + reply_tail, 7);
        expect_row(con, 24, "? ", 9);  // asked again, in colour 9 again
        EXPECT_TRUE(con.reading_line());
    }
}

TEST(Farewell, WrongWordsAgainAndAgainThenCheese) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_prompt(b));
    b.type("no\rnope\r\rcheese\r");
    ASSERT_TRUE(b.run_until_ended());
    EXPECT_EQ(bells(b), 18 + 3 * 10);
    EXPECT_EQ(b.exit_status(), 0);
}

TEST(Farewell, RefusedLineAsksAgainWithoutBeeps) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_prompt(b));
    const long before = bells(b);
    b.type("chee,se\r");
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(bells(b), before);
    expect_row(b.con(), 22, "? chee,se", 9);
    expect_row(b.con(), 23, "Redo from start", 9);
    expect_row(b.con(), 24, "? ", 9);
    EXPECT_FALSE(shows_line_starting(b.con(), "YOU SUCK"));
    b.type("cheese\r");
    EXPECT_TRUE(b.run_until_ended());
}

TEST(Farewell, CheeseEndsWithTwoNotesThenYayAsTheLastLine) {
    // a quarter note at tempo 120: 247 / 480 s, sounding 7/8 of it
    const double note_s = 247.0 / 480.0;
    for (const std::string typed : {"cheese", "  cheese  ", "\"cheese\"", "\t cheese"}) {
        SCOPED_TRACE("typed [" + typed + "]");
        Bench b;
        ASSERT_NO_FATAL_FAILURE(reach_prompt(b));
        const std::int64_t asked = b.now();
        std::int64_t yay_at = -1;
        b.on_step = [&](Bench& bench) {
            if (yay_at < 0 && shows_line_starting(bench.con(), "YAY!!!!!")) yay_at = bench.now();
        };
        b.type(typed + "\r");
        ASSERT_TRUE(b.run_until_ended());
        EXPECT_EQ(b.exit_status(), 0);
        const std::vector<Tone> tune = b.tones_since(asked);
        ASSERT_EQ(tune.size(), 4u);
        const double expected[][2] = {{1047, note_s * 7 / 8}, {0, note_s / 8}, {1397, note_s * 7 / 8}, {0, note_s / 8}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tune[i].frequency, expected[i][0]) << i;
            EXPECT_NEAR(tune[i].length_ns / 1e9, expected[i][1], expected[i][1] * 0.03) << i;
            if (i > 0) {
                EXPECT_EQ(tune[i].start_ns, tune[i - 1].start_ns + tune[i - 1].length_ns) << i;
            }
        }
        EXPECT_GE(yay_at, tune[3].start_ns + tune[3].length_ns);
        // nothing is cleared: the instruction, the prompt and the cheer stay
        const Console& con = b.con();
        expect_row(con, 21, "Type the word 'cheese' to leave.", 14);
        expect_row(con, 22, "? " + typed, 9);
        expect_row(con, 23, "YAY!!!!!", 4);
        expect_row(con, 24, "", 4);
        EXPECT_EQ(con.cursor(), (Point{1, 24}));
    }
}

}  // namespace
}  // namespace gz::test
