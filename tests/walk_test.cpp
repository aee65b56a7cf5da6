// The walk in the dark through the whole program: moves, poses, actions, endings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "headless/bench.hpp"
#include "tests/glyph_text.hpp"
#include "tests/routes.hpp"

namespace gz::test {
namespace {

// Plays the walk on a simulated console and judges it from pixels, text and console time alone.
// reach_walk brings a Bench to the first wait, step feeds one key and runs to the next wait, and
// walker and expect_figure then read position and pose back from the screen. PauseWatch hooks into
// the bench's steps to count timed frames during actions. Helpers that use ASSERT return only from
// themselves, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test.
constexpr int grey = 7, white = 15, black = 0, light_blue = 9;
constexpr std::int64_t frame_pause = 200 * cost::tick_ns;
constexpr std::int64_t hold_pause = 2000 * cost::tick_ns;
const std::string quit_line = "YOU QUITTER!!!!!  Press space bar to continue...";
const std::string death_line = "OOPS!! You died!  Press space bar to continue...";

struct Spot {
    int x, y;
    bool operator==(const Spot&) const = default;
};

// From the title (or a waiting games menu) through the instruction page to
// the walker's first wait.
void reach_walk(Bench& b, Screen from = Screen::Title) {
    ASSERT_TRUE(reach(b, Screen::LostInTheDark, from));
    b.type("k");
    ASSERT_TRUE(b.run_until_waiting());
    ASSERT_EQ(b.con().mode(), 8);
}

// The head's centre, from the figure's extent: arms reach x - 10 and x + 10, feet y + 20.
Spot walker(const Console& c) {
    // Every pixel that is not black counts, so the figure must be alone on the screen. A blank
    // screen leaves maxx at -1 and fails the width check below.
    int minx = 640, maxx = -1, maxy = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            if (c.pixel(x, y) != 0) minx = std::min(minx, x), maxx = std::max(maxx, x), maxy = std::max(maxy, y);
    EXPECT_EQ(maxx, std::min(minx + 20, 639));  // at x = 630 the right hand is just off the screen
    // Measured from the left hand because the right one may be cut off: extents of 310 and 120
    // give (320, 100).
    return {minx + 10, maxy - 20};
}

// Spread of the feet and colour of the right leg for each pose.
struct Legs {
    int spread, right;
};
Legs legs_of(int pose) {
    if (pose == 2 || pose == 4) return {6, white};
    if (pose == 3) return {2, white};
    // Pose 0, before any step, looks the same as pose 1.
    return {10, grey};
}

// Needs the whole figure on the screen, so it is not used at the right edge, where the hand is cut
// off.
void expect_figure(const Console& c, Spot at, int pose) {
    const auto [x, y] = at;
    const Legs l = legs_of(pose);
    for (int v = y + 4; v <= y + 10; ++v) EXPECT_EQ(c.pixel(x, v), grey) << "body " << v;
    EXPECT_EQ(c.pixel(x - 7, y), grey);
    EXPECT_EQ(c.pixel(x + 7, y), grey);
    for (int e = x - 4; e <= x + 4; ++e) EXPECT_EQ(c.pixel(e, y - 1), e == x - 2 || e == x + 2 ? black : grey) << e;
    for (int m = x - 1; m <= x + 1; ++m) EXPECT_EQ(c.pixel(m, y + 1), black) << "mouth " << m;
    EXPECT_EQ(c.pixel(x - 10, y + 12), grey);
    EXPECT_EQ(c.pixel(x + 10, y + 12), grey);
    // Scans the whole foot row, so a leg left over from an earlier pose fails too. At x = 320 in
    // pose 2 only 314 (grey) and 326 (white) may be lit.
    for (int fx = x - 10; fx <= x + 10; ++fx) {
        const int want = fx == x - l.spread ? grey : fx == x + l.spread ? l.right : black;
        EXPECT_EQ(c.pixel(fx, y + 20), want) << "foot row at " << fx << ", pose " << pose;
    }
    EXPECT_EQ(c.pixel(x, y + 11), l.right);  // the right leg is drawn last
}

void step(Bench& b, const std::string& key) {
    b.press(key);
    ASSERT_TRUE(b.run_until_waiting());
}

TEST(Walk, InstructionPageColoursAndTexts) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::LostInTheDark));
    const Console& c = b.con();
    ASSERT_EQ(c.columns(), 80);
    const struct {
        int colour;
        std::string text;
    } rows[] = {
        {1, "Revi zi roz Urod"},
        {1, ""},
        {11, "You are lost.  It is dark."},
        {11, ""},
        {11, "Use the numerical keypad WITH NUM LOCK ON to move around (Diagonally too!)"},
        {11, "Press S to shrug"},
        {11, "Press M to look at a map"},
        {11, "Press H to scratch your head"},
        {11, "Press Q to quit"},
        {11, ""},
        {4, "Press any key to begin..."},
    };
    for (int r = 1; r <= 25; ++r) {
        // The test on r also keeps rows[] from being read past its eleven entries; rows 12 to 25
        // must be blank.
        const std::string text = r <= 11 ? rows[r - 1].text : "";
        EXPECT_EQ(c.row_text(r), text + std::string(80 - text.size(), ' ')) << "row " << r;
        if (!text.empty()) {
            EXPECT_EQ(c.cell(r, 1).fg, rows[r - 1].colour) << "row " << r;
        }
    }
}

TEST(Walk, KeysTypedBeforeThePageIsDoneAreSwallowed) {
    Bench b;
    b.type(route_to(Screen::LostInTheDark));
    ASSERT_TRUE(b.run_until_screen(Screen::LostInTheDark));
    b.type_ahead("9999");
    ASSERT_TRUE(b.run_until_waiting());
    // Still in text mode: none of the four keys was taken as the "any key" that begins the walk.
    EXPECT_EQ(b.con().mode(), 0);
    b.type("k");
    ASSERT_TRUE(b.run_until_waiting());
    // A leftover 9 would have moved the walker by (3, -2), so the starting point shows that all
    // four were dropped.
    EXPECT_EQ(walker(b.con()), (Spot{320, 100}));
}

// Each 9 moves by (3, -2), and the two axes stop independently. After 46 presses that gives (458,
// 8); the 47th would reach y = 6 and is held at 7 while x goes on to 461. The 104th would reach x
// = 632 and is held at 630.
TEST(Walk, NineAgainAndAgainReachesTheTopRightCornerAndStaysThere) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_walk(b));
    EXPECT_EQ(walker(b.con()), (Spot{320, 100}));
    expect_figure(b.con(), {320, 100}, 0);
    const struct {
        int presses;  // in all so far
        Spot at;
    } marks[] = {{46, {458, 8}}, {47, {461, 7}}, {103, {629, 7}}, {104, {630, 7}}, {120, {630, 7}}};
    int done = 0;
    for (const auto& m : marks) {
        for (; done < m.presses; ++done) b.type("9");
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_EQ(walker(b.con()), m.at) << "after " << m.presses;
    }
}

TEST(Walk, EveryKeyMovesByItsOffsetAndAdvancesThePose) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_walk(b));
    const struct {
        std::string key;
        int dx, dy;
    } keys[] = {
        {"7", -3, -2}, {"8", 0, -2}, {"9", 3, -2}, {"4", -3, 0}, {"6", 3, 0}, {"1", -3, 2}, {"2", 0, 2},
        {"3", 3, 2},   {"5", 0, 0},  {"a", 0, 0},  {"Z", 0, 0},
        {special_key(0x48), 0, 0},  // up arrow without NUM LOCK
        {special_key(0x4B), 0, 0},  {"\r", 0, 0}, {" ", 0, 0},
    };
    // The eight direction keys cancel out, so the keys that do not move are tried back at (320,
    // 100).
    Spot at{320, 100};
    int pose = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE("key #" + std::to_string(static_cast<unsigned char>(k.key.back())));
        ASSERT_NO_FATAL_FAILURE(step(b, k.key));
        at = {at.x + k.dx, at.y + k.dy};
        // Runs 0, 1, 2, 3, 4, 1 and so on: 0 occurs only before the first step. Keys that do not
        // move advance it as well.
        pose = pose % 4 + 1;
        EXPECT_EQ(walker(b.con()), at);
        expect_figure(b.con(), at, pose);
    }
}

// Counts the pauses of the steps that run while `watch` runs, and calls
// `frame` at every frame pause.
struct PauseWatch {
    int frames = 0, holds = 0;
    std::int64_t paused = 0, last = -1;
    std::function<void(const Console&)> frame;
    void look(Bench& b) {
        const std::int64_t now = b.now();
        // The first look has nothing to compare with and only sets the baseline, so a watch has to
        // be fresh for each measurement.
        const std::int64_t d = last < 0 ? 0 : now - last;
        last = now;
        // Only a step lasting exactly one pause counts; the time of other steps is left out of
        // paused.
        if (d == frame_pause) {
            ++frames;
            paused += d;
            if (frame) frame(b.con());
        } else if (d == hold_pause) {
            ++holds;
            paused += d;
        }
    }
};

TEST(Walk, ActionsPlayTheirFramesWithTheirPausesThenCountAsSteps) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_walk(b));
    const int x = 320, y = 100;
    // One value per frame pause: the left hand's height in a shrug, the
    // forearm's end in a scratch, the left eye in the map.
    std::vector<int> seen;
    // Records the one position in the range where the test holds. No match, or more than one,
    // records 99, which is in none of the wanted lists, so an ambiguous picture fails.
    auto one_of = [&](const Console& c, int from, int to, auto&& is) {
        int found = 99, hits = 0;
        for (int v = from; v <= to; ++v)
            if (is(c, v)) found = v, ++hits;
        seen.push_back(hits == 1 ? found : 99);
    };
    std::vector<int> shrug, scratch, map;
    // Eight heights up and eight down make 16 frames, with the top height 5 held twice in a row.
    for (int h = 12; h >= 5; --h) shrug.push_back(h);
    for (int h = 5; h <= 12; ++h) shrug.push_back(h);
    // Five rounds of ten frames make 50, with each end position shown twice in a row.
    for (int t = 0; t < 5; ++t) {
        for (int v = -2; v <= 2; ++v) scratch.push_back(v);
        for (int v = 2; v >= -2; --v) scratch.push_back(v);
    }
    map = {-2, -3, -4};
    // Odd turns run from -4 to 0 and even ones back from 0 to -4; with the three opening frames
    // that makes 3 + 19 * 5 = 98.
    for (int turn = 1; turn <= 19; ++turn)
        for (int k = 0; k < 5; ++k) map.push_back(turn % 2 ? -4 + k : -k);

    const struct {
        std::string key;
        int frames, holds;
        std::function<void(const Console&)> frame;
        std::vector<int> want;
    } actions[] = {
        {"S", 16, 1,
         [&](const Console& c) {
             // The search starts one above the highest expected hand, so a hand raised too far is
             // recorded as 4 and fails the comparison.
             one_of(c, 4, 12, [&](const Console& cc, int h) {
                 return cc.pixel(x - 10, y + h) == grey && cc.pixel(x + 10, y + h) == white;
             });
         },
         shrug},
        {"h", 50, 0,
         [&](const Console& c) {
             one_of(c, -2, 2, [&](const Console& cc, int v) {
                 // The end is the topmost white pixel of the column: white here and not white just
                 // above. At v = -2, the top of the range, the pixel above is not looked at.
                 return cc.pixel(x + 7, y + v) == white && (v == -2 || cc.pixel(x + 7, y + v - 1) != white);
             });
         },
         scratch},
        {"M", 98, 0,
         [&](const Console& c) {
             one_of(c, -4, 0, [&](const Console& cc, int e) {
                 // The eyes are four pixels apart, so the left one's offset fixes both; at rest it
                 // is -2.
                 return cc.pixel(x + e, y - 1) == black && cc.pixel(x + e + 4, y - 1) == black;
             });
             for (int v = y - 1; v <= y + 5; ++v) EXPECT_EQ(c.pixel(x - 10, v), light_blue) << "map at " << v;
         },
         map},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE("action " + a.key);
        seen.clear();
        PauseWatch w;
        w.frame = a.frame;
        b.on_step = [&](Bench& bench) { w.look(bench); };
        const std::int64_t start = b.now();
        ASSERT_NO_FATAL_FAILURE(step(b, a.key));
        const double took = (b.now() - start) / 1e9;
        EXPECT_EQ(w.frames, a.frames);
        EXPECT_EQ(w.holds, a.holds);
        EXPECT_EQ(w.paused, a.frames * frame_pause + a.holds * hold_pause);
        EXPECT_EQ(seen, a.want);
        std::printf("[ figures  ] %s: %d frames, %.3f s of pauses, %.3f s in all\n", a.key.c_str(), w.frames,
                    w.paused / 1e9, took);
        // The hook refers to w, which ends with this pass of the loop.
        b.on_step = nullptr;
        // Neither moved nor a new pose: the standing figure again, on black.
        EXPECT_EQ(walker(b.con()), (Spot{x, y}));
        expect_figure(b.con(), {x, y}, 0);
    }
}

TEST(Walk, KeysTypedDuringAnActionWaitAndAreHandledOnePerStep) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_walk(b));
    PauseWatch w;
    std::vector<Spot> during;
    w.frame = [&](const Console& c) { during.push_back(walker(c)); };
    b.on_step = [&](Bench& bench) { w.look(bench); };
    b.press("h");
    // Three frames in, the scratch is still running, so both keys arrive while the program is
    // busy.
    ASSERT_TRUE(b.run_until([&] { return w.frames == 3; }));
    b.press_at(b.now(), "6");
    b.press_at(b.now() + 100 * ms, "3");
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(w.frames, 50);
    ASSERT_EQ(during.size(), 50u);
    for (const Spot& s : during) EXPECT_EQ(s, (Spot{320, 100}));
    // First 6 adds (3, 0), then 3 adds (3, 2). Two steps also mean pose 2, so neither key was lost
    // or merged.
    EXPECT_EQ(walker(b.con()), (Spot{326, 102}));
    expect_figure(b.con(), {326, 102}, 2);
}

void expect_ending(Bench& b, const std::string& line) {
    EXPECT_EQ(glyph_text(b.con(), 20, 16, static_cast<int>(line.size()), white), line);
    // Visits add up over the life of the Bench, so the return is checked as one more than now.
    const long menus = b.visits(Screen::GamesMenu);
    for (std::string k : {"\r", "q", "Q", "x", "5"}) b.press(k);
    b.press(special_key(0x3B));
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::LostInTheDark);
    EXPECT_EQ(glyph_text(b.con(), 20, 16, static_cast<int>(line.size()), white), line);
    b.type(" ");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    EXPECT_EQ(b.visits(Screen::GamesMenu), menus + 1);
    EXPECT_EQ(b.con().mode(), 0);
    EXPECT_EQ(b.con().columns(), 80);
    // Leaves the games menu waiting for a key, which is where reach_walk can start the next visit.
    ASSERT_TRUE(b.run_until_waiting());
}

TEST(Walk, QuitAtOnceSpaceAloneLeavesAndTheNextVisitKeepsOnlyThePose) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_walk(b));
    ASSERT_NO_FATAL_FAILURE(step(b, "Q"));
    expect_figure(b.con(), {320, 100}, 0);  // nothing erased
    ASSERT_NO_FATAL_FAILURE(expect_ending(b, quit_line));

    ASSERT_NO_FATAL_FAILURE(reach_walk(b, Screen::GamesMenu));
    expect_figure(b.con(), {320, 100}, 0);
    // 8 and 2 cancel out, so only the pose differs from the start when the walk is left.
    for (std::string k : {"x", "8", "2"}) ASSERT_NO_FATAL_FAILURE(step(b, k));  // poses 1, 2, 3
    expect_figure(b.con(), {320, 100}, 3);
    ASSERT_NO_FATAL_FAILURE(step(b, "q"));
    ASSERT_NO_FATAL_FAILURE(expect_ending(b, quit_line));

    // A fresh visit: (320, 100), the close legs at once, and all 350 steps to live.
    ASSERT_NO_FATAL_FAILURE(reach_walk(b, Screen::GamesMenu));
    EXPECT_EQ(walker(b.con()), (Spot{320, 100}));
    expect_figure(b.con(), {320, 100}, 3);
    std::string keys;
    // 344 is even, so the steps left and right cancel and x ends at 320 again.
    for (int i = 0; i < 344; ++i) keys += "4646"[i % 4];
    keys += "SHMshm";  // actions count as steps too
    b.type(keys);
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::LostInTheDark);
    EXPECT_EQ(walker(b.con()), (Spot{320, 100}));
    // Pose 4 has remainder 0, hence the special case. Here 347 % 4 is 3: the 344 moves are whole
    // cycles of four, and the six actions leave the pose alone.
    expect_figure(b.con(), {320, 100}, (3 + 344) % 4 == 0 ? 4 : (3 + 344) % 4);
    // 344 moves and 6 actions used up the 350 steps. The steps of the earlier visits do not count
    // towards them.
    ASSERT_NO_FATAL_FAILURE(step(b, "m"));  // the 351st
    const Console& c = b.con();
    // Rows 152 to 159 are left out because they hold the death line: text row 20, at eight pixels
    // a row.
    for (int y = 0; y < 200; ++y)
        if (y < 152 || y >= 160) {
            for (int x = 0; x < 640; ++x) ASSERT_EQ(c.pixel(x, y), 0) << "the walker is not drawn again";
        }
    ASSERT_NO_FATAL_FAILURE(expect_ending(b, death_line));
}

}  // namespace
}  // namespace gz::test
