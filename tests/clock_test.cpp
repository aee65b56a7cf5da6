// The clock-kicking game through the whole program: the clock, the question,
// the figure, ten kicks and "GAME OVER!".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow_bench.hpp"
#include "tests/glyph_text.hpp"

namespace gz::test {
namespace {

// Plays the clock-kicking game through the whole program and checks its picture, beeps and
// handling of keys at each stage. Tests of the figure and the kicks start from reach_kicks, which
// answers the colour question; the others stop at the question or type ahead of it. The pixels
// kicking_leg and left_leg tell whether a kick is on the screen. To look inside a kick, a test
// uses a step hook or runs until a condition, because by the next wait the kick is over.
constexpr int brown = 6;
constexpr int yellow = 14;
constexpr int white = 15;
constexpr int green = 2;

struct PixelAt {
    int x, y, colour;
    const char* what;
};

void expect_pixels(const Console& c, const std::vector<PixelAt>& pixels) {
    for (const PixelAt& p : pixels) EXPECT_EQ(c.pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

// From the title, answers the question and stops with the figure waiting for kicks.
void reach_kicks(Bench& b, const std::string& answer = "n") {
    ASSERT_TRUE(reach(b, Screen::ClockKick));
    // The default answer n gives a white figure, and the kick tests that compare the legs with
    // white rely on it.
    b.press(answer);
    ASSERT_TRUE(b.run_until_waiting());
}

// Where the kicking leg runs from the hip to the foot on the clock.
constexpr Point kicking_leg{150, 130};
// Where the standing left leg runs from the ground to the hip.
constexpr Point left_leg{141, 198};

TEST(ClockKick, ThePictureInItsColoursAndTheQuestion) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::ClockKick));  // the question
    const Console& c = b.con();
    ASSERT_EQ(c.mode(), 7);
    // Many points sit in pairs across an edge, which fixes it to the pixel: at y 80 the face is
    // white at x 129, the rim black at 130 and the case brown at 131.
    expect_pixels(c, {
        {80, 199, brown, "case corner"},     {140, 60, brown, "case corner"},     {85, 190, brown, "case"},
        {79, 190, 0, "left of the case"},    {141, 190, 0, "right of the case"}, {110, 21, brown, "top"},
        {110, 20, brown, "top's apex"},       {100, 50, brown, "top"},             {120, 45, brown, "top"},
        {65, 80, brown, "roof edge end"},    {155, 80, brown, "roof edge end"},   {64, 80, 0, "past the roof edge"},
        {110, 19, 0, "above the apex"},      {100, 80, white, "face"},            {120, 85, white, "face"},
        {104, 72, white, "face"},            {110, 80, 0, "hands' centre"},       {110, 75, 0, "upright hand"},
        {110, 70, 0, "upright hand's end"},  {116, 74, 0, "slanted hand's end"}, {113, 77, 0, "slanted hand"},
        {110, 69, white, "above the hand"},  {130, 80, 0, "rim"},                 {90, 80, 0, "rim"},
        {129, 80, white, "inside the rim"},  {131, 80, brown, "case by the rim"}, {90, 140, 0, "window frame"},
        {130, 140, 0, "window frame"},       {100, 105, 0, "window frame"},       {100, 180, 0, "window frame"},
        {91, 140, brown, "line inside"},     {129, 140, brown, "line inside"},    {100, 106, brown, "line inside"},
        {100, 179, brown, "line inside"},    {95, 120, 0, "window"},              {125, 175, 0, "window"},
        {108, 107, yellow, "rod"},           {112, 140, yellow, "rod"},           {110, 120, yellow, "rod"},
        {107, 120, 0, "beside the rod"},     {113, 120, 0, "beside the rod"},     {110, 150, yellow, "bob"},
        {120, 150, yellow, "bob"},           {100, 150, yellow, "bob"},           {121, 150, 0, "bob's rim"},
        {99, 150, 0, "bob's rim"},           {119, 150, 0, "inner ring"},         {101, 150, 0, "inner ring"},
        {123, 150, 0, "window by the bob"},
    });
    // The question's 33 characters of 8 pixels reach x 263, past the middle, so the search for
    // stray pixels below starts under them, at y 8.
    EXPECT_EQ(glyph_text(c, 1, 1, 33, white), "Would you like to be green? (y/n)");
    // only the clock and the question: the right half is empty
    for (int y = 8; y < 200; ++y)
        for (int x = 160; x < 320; ++x) ASSERT_EQ(c.pixel(x, y), 0) << x << "," << y;
}

struct AnswerCase {
    std::string key;
    int colour;
};

TEST(ClockKick, OnlyYAndCapitalYGiveAGreenFigure) {
    const AnswerCase cases[] = {
        {"y", green}, {"Y", green}, {"n", white}, {"N", white}, {" ", white}, {"q", white}, {special_key(21), white},
    };
    for (const AnswerCase& a : cases) {
        // A special key may not print, so the trace gives the key's length and its last character
        // as a number, 121 for y.
        SCOPED_TRACE("answer of " + std::to_string(a.key.size()) + " chars ending " + std::to_string(a.key.back()));
        Bench b;
        ASSERT_NO_FATAL_FAILURE(reach_kicks(b, a.key));
        const Console& c = b.con();
        expect_pixels(c, {
            {180, 70, a.colour, "head"},      {165, 80, a.colour, "head"},    {200, 80, a.colour, "head's side"},
            {170, 75, 0, "eye"},              {190, 75, 0, "eye"},            {170, 85, 0, "mouth"},
            {180, 85, 0, "mouth"},            {190, 85, 0, "mouth"},          {180, 130, a.colour, "trunk"},
            {180, 160, a.colour, "hip"},      {140, 199, a.colour, "left leg"}, {left_leg.x, left_leg.y, a.colour, "left leg"},
            {220, 199, a.colour, "right leg"}, {160, 140, a.colour, "left arm"}, {200, 140, a.colour, "right arm"},
            {kicking_leg.x, kicking_leg.y, 0, "no kicking leg yet"},
            {201, 80, 0, "beside the head"},
        });
        // The question was 33 characters long and this prompt is 30, so the ten blanks also check
        // that columns 31 to 33 were cleared.
        EXPECT_EQ(glyph_text(c, 1, 1, 40, white), "Press K to kick the clock!!!!!" + std::string(10, ' '));
    }
}

TEST(ClockKick, KeysTypedBeforeTheQuestionAreSwallowed) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::GamesMenu));
    // Had one of these y keys reached the question, the run would stop at the figure, with the
    // kick prompt on top instead.
    b.type_ahead(std::string(route_between(Screen::GamesMenu, Screen::ClockKick)) + std::string(20, 'y'));
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::ClockKick);
    EXPECT_EQ(glyph_text(b.con(), 1, 1, 33, white), "Would you like to be green? (y/n)");
    b.type("n");
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.con().pixel(180, 130), white);
}

TEST(ClockKick, TenKicksWithTenBeepsOtherKeysDroppedThenGameOver) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_kicks(b));
    const long bells_before = bells(b);
    int kicks_seen = 0;
    bool leg_up = false;
    long bells_while_up = 0;
    b.on_step = [&](Bench& bench) {
        // One pixel stands for the whole kick; comparing it with the step before finds the moments
        // when the leg goes up and comes down.
        const bool up = bench.con().pixel(kicking_leg.x, kicking_leg.y) == white;
        if (up && !leg_up) {
            ++kicks_seen;
            EXPECT_EQ(bench.con().pixel(left_leg.x, left_leg.y), 0) << "the left leg is off the ground";
            bells_while_up = bells(bench);
        }
        // The beep must fall between those two moments: with 3 bells counted at the rise, there
        // must be 4 at the fall.
        if (!up && leg_up) {
            EXPECT_EQ(bells(bench), bells_while_up + 1) << "one beep per kick";
        }
        leg_up = up;
    };
    b.type("qQx");
    b.press(special_key(37));
    b.type("KkKKkqKKKzKK");  // ten kicks with two other keys among them
    ASSERT_TRUE(b.run_until_waiting());
    // The hook refers to locals that are destroyed before b is, so it is taken off while they
    // still live.
    b.on_step = nullptr;
    EXPECT_EQ(b.screen(), Screen::ClockKick);
    EXPECT_EQ(kicks_seen, 10);
    EXPECT_EQ(bells(b) - bells_before, 10);
    const Console& c = b.con();
    EXPECT_EQ(glyph_text(c, 12, 15, 10, white), "GAME OVER!");
    // the figure stands on both legs again
    EXPECT_EQ(c.pixel(kicking_leg.x, kicking_leg.y), 0);
    EXPECT_EQ(c.pixel(left_leg.x, left_leg.y), white);
    // the eleventh K is only the key that ends the game
    b.type("K");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    EXPECT_EQ(bells(b) - bells_before, 10);
    EXPECT_EQ(b.con().mode(), 0);
    EXPECT_EQ(b.con().columns(), 80);
}

TEST(ClockKick, EachKickBeepsThenPausesFiveHundredPasses) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_kicks(b));
    b.type("k");
    const std::size_t before = b.tones().size();
    ASSERT_TRUE(b.run_until([&] { return b.tones().size() > before; }));
    const Tone bell = b.tones()[before];  // the bell, handed over with its gap
    EXPECT_EQ(bell.frequency, cost::bell_hz);
    // The leg is already up when the bell appears, so the kick has to be drawn before the beep.
    EXPECT_EQ(b.con().pixel(kicking_leg.x, kicking_leg.y), white);
    // the leg comes down after the bell, its gap and 500 passes of the pause
    const std::int64_t bell_done = bell.start_ns + cost::bell_tone_ns + cost::bell_gap_ns;
    ASSERT_TRUE(b.run_until([&] { return b.con().pixel(kicking_leg.x, kicking_leg.y) == 0; }));
    EXPECT_GE(b.now() - bell_done, 500 * cost::tick_ns);
    EXPECT_LT(b.now() - bell_done, 500 * cost::tick_ns + 10 * ms);
}

TEST(ClockKick, TheMouthWincesAndIsShorterAtBothEndsAfterTheFirstKick) {
    Bench b;
    // A green figure shows that the mouth is repainted in the figure's own colour; on a white one,
    // a fixed white would pass too.
    ASSERT_NO_FATAL_FAILURE(reach_kicks(b, "y"));
    const Console& c = b.con();
    b.type("k");
    // The run stops at the bell because the V is gone again by the next wait.
    ASSERT_TRUE(b.run_until([&] { return bells(b) == 1; }));
    // the V in black over the mouth while the kick is shown
    expect_pixels(c, {{180, 87, 0, "V's bottom"}, {170, 85, 0, "V's end"}, {190, 85, 0, "V's end"}});
    ASSERT_TRUE(b.run_until_waiting());
    // The V runs from (170, 85) down to (180, 87) and up to (190, 85), so its ends lie on the
    // mouth's own row. Painting it over in green takes the mouth's two end points with it, while
    // the points between them on row 85 stay black.
    expect_pixels(c, {
        {170, 85, green, "mouth's left end"},
        {190, 85, green, "mouth's right end"},
        {180, 87, green, "V painted over"},
        {180, 85, 0, "mouth"},
        {175, 85, 0, "mouth"},
        {185, 85, 0, "mouth"},
    });
}

TEST(ClockKick, KeysTypedDuringTheLastKickAreSwallowed) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_kicks(b));
    b.type("kkkkkkkkkk");
    // The count runs from the bench's start, so this is the tenth kick only as long as nothing
    // beeps on the way to the figure.
    ASSERT_TRUE(b.run_until([&] { return bells(b) == 10; }));
    b.type_ahead(std::string(30, 'x'));  // while the tenth kick is shown
    // An x left over from the thirty would end the wait at the closing text, and the screen would
    // be the games menu.
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::ClockKick);
    EXPECT_EQ(glyph_text(b.con(), 12, 15, 10, white), "GAME OVER!");
    b.type("x");
    EXPECT_TRUE(b.run_until_screen(Screen::GamesMenu));
}

}  // namespace
}  // namespace gz::test
