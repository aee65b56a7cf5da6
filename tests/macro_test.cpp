// Picture strings and tune strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

// The lambda takes an unsigned char because std::toupper must not be given a negative value, which
// a plain char above 127 could be.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

TEST(Picture, TheClockFaceExampleFillsThenDrawsTheHands) {
    TestConsole t;
    Console& c = t.con;
    c.set_mode(7);
    c.draw_circle(110, 80, 20, 15);
    // The pen jumps to the centre without drawing, and the circle is filled up to its own colour
    // 15. In colour 0 it then draws up to (110,70), back to (110,80) and six steps up and right:
    // 110 + 6 = 116 and 80 - 6 = 74.
    c.draw_macro("bm110,80 p15,15 c0 u10 d10 e6");
    EXPECT_EQ(c.current_point(), (Point{116, 74}));
    EXPECT_EQ(c.drawing_colour(), 0);
    for (int y = 70; y <= 80; ++y) EXPECT_EQ(c.pixel(110, y), 0) << y;
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(c.pixel(110 + d, 80 - d), 0);
    EXPECT_EQ(c.pixel(100, 80), 15);  // filled face
    EXPECT_EQ(c.pixel(110, 69), 15);
    EXPECT_EQ(c.pixel(0, 0), 0);      // outside untouched
}

TEST(Picture, UpperAndLowerCaseDrawTheSame) {
    const std::string strings[] = {"bm110,80 p15,15 c0 u10 d10 e6", "c14 bm20,20 m60,30 d20 e5 u3",
                                   "bm180,80 p2,2"};
    for (const std::string& s : strings) {
        TestConsole a, b;
        // Both consoles get both circles, so that the fills have a closed border: the first string
        // fills the circle in colour 15, the third the one in colour 2.
        for (TestConsole* t : {&a, &b}) {
            t->con.set_mode(7);
            t->con.draw_circle(180, 80, 20, 2);
            t->con.draw_circle(110, 80, 20, 15);
        }
        a.con.draw_macro(s);
        b.con.draw_macro(upper(s));
        EXPECT_EQ(a.con.pixels(), b.con.pixels()) << s;
        EXPECT_EQ(a.con.current_point(), b.con.current_point());
    }
}

TEST(Picture, BlanksInsideNumbersAreSkipped) {
    TestConsole t;
    t.con.set_mode(7);
    // Reads as bm12,34 c4 d10, so the pen ends at 34 + 10 = 44 and (12,40) lies on the line.
    t.con.draw_macro("b m 1 2 , 3 4 c 4 d 1 0");
    EXPECT_EQ(t.con.current_point(), (Point{12, 44}));
    EXPECT_EQ(t.con.pixel(12, 40), 4);
}

TEST(Picture, BlankAtTheEndDrawsNothingAndKeepsThePen) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.draw_macro("bm50,60 b");
    EXPECT_EQ(t.con.current_point(), (Point{50, 60}));
    t.con.draw_macro("u5");  // the blank flag does not carry into the next string
    // The line runs from row 60 up to 55, so row 57 is on it; a flag left over from the first
    // string would leave it black.
    EXPECT_EQ(t.con.pixel(50, 57), 15);
}

TEST(Picture, FillStartingOnTheBorderColourChangesNothing) {
    TestConsole t;
    t.con.set_mode(7);
    t.con.draw_circle(100, 100, 10, 2);
    t.con.fill_box(0, 0, 5, 5, 2);
    const auto before = t.con.pixels();
    // The start (3,3) lies in the box of colour 2, which is also the border colour, so no pixel is
    // filled. The fill colour 4 still becomes the drawing colour.
    t.con.draw_macro("bm3,3 p4,2");
    EXPECT_EQ(t.con.pixels(), before);
    EXPECT_EQ(t.con.drawing_colour(), 4);
}

// What is not a whole command is skipped, and the commands around it still act;
// numbers too long saturate. After each, a picture string draws as ever.
TEST(Picture, StringsOutsideTheLanguageSkipWhatIsNoWholeCommand) {
    struct Odd {
        std::string text;
        Point pen;   // from (320, 100), the pen of mode 8
        int colour;  // the drawing colour after it, from 15
        int lit;     // pixels not black, all of them in row 100 and colour 15
    };
    // A move needs x, comma and y, and a direction letter without a number draws nothing, so even
    // the million letters e leave the pen alone. In the saturating case the pen ends at 7 - 100000
    // = -99993, and the lit pixels run from x = 320 to 639, which makes 320.
    const Odd cases[] = {
        {"x", {320, 100}, 15, 0},
        {"m", {320, 100}, 15, 0},
        {"m5", {320, 100}, 15, 0},
        {"m5,", {320, 100}, 15, 0},
        {"p", {320, 100}, 15, 0},
        {"p1,", {320, 100}, 15, 0},
        {"c", {320, 100}, 15, 0},
        {"u", {320, 100}, 15, 0},
        {"zz9!!,,", {320, 100}, 15, 0},
        {std::string(1 << 20, 'e'), {320, 100}, 15, 0},
        {"c3 m 7", {320, 100}, 3, 0},
        // x saturates at 100000: the line leaves along row 100 (it falls 93
        // pixels over 99680) and the move up stays off the screen
        {"m99999999999999,7 u9999999", {100000, -99993}, 15, 320},
        // the screen filled white, then black; the rest reads as nothing
        {"p15,15 p0,0 bm-5,-5 ta45 s4 n12 h5", {320, 100}, 0, 0},
    };
    for (const Odd& c : cases) {
        // Cut to 40 characters, or the string of 2^20 letters would swamp a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        TestConsole t;
        t.con.set_mode(8);
        t.con.draw_macro(c.text);
        EXPECT_EQ(t.con.current_point(), c.pen);
        EXPECT_EQ(t.con.drawing_colour(), c.colour);
        int lit = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                const int v = t.con.pixel(x, y);
                if (v == 0) continue;
                ++lit;
                EXPECT_EQ(v, 15) << x << "," << y;
                EXPECT_EQ(y, 100) << x;
                EXPECT_GE(x, 320) << y;
            }
        EXPECT_EQ(lit, c.lit);
        t.con.draw_macro("bm10,10 c2 d5");
        EXPECT_EQ(t.con.current_point(), (Point{10, 15}));
        for (int y = 10; y <= 15; ++y) EXPECT_EQ(t.con.pixel(10, y), 2) << y;
    }
}

TEST(Tune, NotesOfOctaveFourAsQuarterNotes) {
    TestConsole t;
    t.con.play_tune("l4 c f a f a d");
    const double hz[] = {1047, 1397, 1760, 1397, 1760, 1175};
    // A note is handed over as two tones, the sound and a silence of frequency 0, so six notes
    // give 12 entries with note i at 2 * i.
    ASSERT_EQ(t.host.tones.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        const Tone& note = t.host.tones[2 * i];
        const Tone& rest = t.host.tones[2 * i + 1];
        EXPECT_EQ(note.frequency, hz[i]);
        EXPECT_NEAR(note.length_ns / 1e9, 0.450, 0.001);
        EXPECT_EQ(rest.frequency, 0);
        EXPECT_NEAR(rest.length_ns / 1e9, 0.064, 0.001);
        EXPECT_EQ(rest.start_ns, note.start_ns + note.length_ns);
    }
    // play_tune returns after the last silence
    EXPECT_EQ(t.con.clock().now_ns(), t.host.tones.back().start_ns + t.host.tones.back().length_ns);
}

TEST(Tune, LengthIsKeptFromOneStringToTheNext) {
    TestConsole t;
    t.con.play_tune("l8 c");
    t.con.play_tune("C F");
    ASSERT_EQ(t.host.tones.size(), 6u);
    // Tones 2 and 3 are the C of the second string. It names no length, so l8 still holds: 247/960
    // s, half of a quarter note's 247/480 s.
    EXPECT_NEAR((t.host.tones[2].length_ns + t.host.tones[3].length_ns) / 1e9, 247.0 / 960, 1e-6);
    t.con.play_tune("l4 c f");
    EXPECT_NEAR(t.host.tones[6].length_ns / 1e9, 0.450, 0.001);
    EXPECT_EQ(t.host.tones[8].frequency, 1397);
}

// Notes when the host is handed each tone, and the clock at every sync.
struct ClockedHost : FakeHost {
    // Set once the Console is built, because the Console takes the host in its constructor.
    // sound() reads it, so no tone may arrive before that.
    const Console* con = nullptr;
    std::vector<std::int64_t> handed_at;
    std::vector<std::int64_t> synced_at;
    void sync(Console& c) override {
        synced_at.push_back(c.clock().now_ns());
        FakeHost::sync(c);
    }
    void sound(const Tone& t) override {
        handed_at.push_back(con->clock().now_ns());
        FakeHost::sound(t);
    }
};

TEST(Tune, AllOfATunesTonesReachTheHostBeforeTheFirstIsDueThenTheClockPassesThemOneByOne) {
    ClockedHost host;
    Console con(host);
    host.con = &con;
    // Moves the clock off zero, so that a start time wrongly counted from zero would show.
    con.pause(10);
    const std::int64_t start = con.clock().now_ns();
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type.
    for (auto play : {+[](Console& c) { c.play_tune("l4 c f a f a d"); }, +[](Console& c) { c.beep(); }}) {
        const std::int64_t from = con.clock().now_ns();
        const std::size_t first = host.tones.size();
        // The sync times start afresh for each player, but handed_at is kept, because its index
        // must go on matching that of host.tones.
        host.synced_at.clear();
        play(con);
        std::vector<std::int64_t> ends;
        for (std::size_t i = first; i < host.tones.size(); ++i) {
            const Tone& t = host.tones[i];
            EXPECT_EQ(host.handed_at[i], from) << i;
            EXPECT_EQ(t.start_ns, i == first ? from : host.tones[i - 1].start_ns + host.tones[i - 1].length_ns) << i;
            ends.push_back(t.start_ns + t.length_ns);
        }
        EXPECT_EQ(host.synced_at, ends);
    }
    EXPECT_EQ(host.tones.size(), 14u);
    // The division comes first because a note's length is cut to whole nanoseconds:
    // 247'000'000'000 / 480 gives 514'583'333.
    EXPECT_EQ(con.clock().now_ns() - start, 6 * (247'000'000'000LL / 480) + cost::bell_tone_ns + cost::bell_gap_ns);
}

TEST(Tune, BeepsFollowOneAnotherAndTakeTheirTime) {
    TestConsole t;
    const auto start = t.con.clock().now_ns();
    t.con.beep();
    t.con.beep();
    ASSERT_EQ(t.host.tones.size(), 4u);
    EXPECT_EQ(t.host.tones[2].start_ns, t.host.tones[1].start_ns + t.host.tones[1].length_ns);
    EXPECT_EQ(t.con.clock().now_ns() - start, 2 * (cost::bell_tone_ns + cost::bell_gap_ns));
}

}  // namespace
}  // namespace gz::test
