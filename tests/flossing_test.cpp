// The flossing game: its screens through the whole program, its specks on their own.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "games/flossing.hpp"
#include "headless/bench.hpp"
#include "tests/fake_host.hpp"
#include "tests/glyph_text.hpp"
#include "tests/routes.hpp"

namespace gz::test {
namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int blue = 1, red = 4, grey = 7, black = 0, green = 10, brown = 6;
const std::string help = "4-left 6-right [SPACE]-floss! Q-quit";

// The still picture below the help row, from the mouth's boxes and lines, with
// the floss at rest beside the tooth whose left edge is floss_x.
std::vector<int> still_picture(int floss_x) {
    std::vector<int> px(width * height, blue);
    auto fill = [&](int x1, int y1, int x2, int y2, int c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) px[y * width + x] = c;
    };
    fill(130, 45, 190, 49, red);
    fill(130, 91, 190, 95, red);
    fill(135, 50, 185, 60, grey);
    fill(135, 80, 185, 90, grey);
    for (int x = 135; x <= 185; x += 10) {
        fill(x, 50, x, 60, black);
        fill(x, 80, x, 90, black);
    }
    fill(135, 61, 185, 61, black);
    fill(135, 79, 185, 79, black);
    for (int t = 0; t <= 50; ++t) {
        px[(85 + t) * width + floss_x - t] = green;
        px[(85 + t) * width + floss_x + 10 + t] = green;
    }
    return px;
}

void expect_still_picture(const Console& c, int floss_x) {
    ASSERT_EQ(c.mode(), 7);
    EXPECT_EQ(glyph_text(c, 1, 3, 36, 15), help);
    for (int y = 0; y < 8; ++y)
        for (int x : {0, 15, 304, 319}) EXPECT_EQ(c.pixel(x, y), blue) << x << "," << y;
    const std::vector<int> want = still_picture(floss_x);
    int wrong = 0;
    for (int y = 8; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (c.pixel(x, y) != want[y * width + x] && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << c.pixel(x, y) << ", want "
                              << want[y * width + x];
    EXPECT_EQ(wrong, 0);
}

// From the title (or a waiting games menu) to the mouth, waiting in the idle loop.
void reach_mouth(Bench& b, Screen from = Screen::Title) {
    ASSERT_TRUE(reach(b, Screen::Flossing, from));
    b.type("k");
    ASSERT_TRUE(b.run_until_waiting());
    ASSERT_EQ(b.screen(), Screen::Flossing);
}

// Follows the left strand step by step: every sweep step changes exactly one
// of its pixels, to blue in a rightward sweep, to green in a leftward one.
struct StrandWatch {
    struct Sweep {
        bool rightward;
        int steps = 0;
        std::int64_t end_ns = 0;
        std::vector<int> left_before, right_before;  // green offsets when it began
    };
    int floss_x = 155;
    std::array<int, 101> left{};
    std::vector<Sweep> sweeps;

    // Offsets of the right strand that are green.
    static std::vector<int> green_offsets(const Console& c, int x0) {
        std::vector<int> out;
        for (int t = 0; t <= 100; ++t)
            if (c.pixel(x0 + t, 85 + t) == green) out.push_back(t);
        return out;
    }
    void start(const Console& c) {
        for (int t = 0; t <= 100; ++t) left[t] = c.pixel(floss_x - t, 85 + t);
    }
    // A sweep step plots one pixel of the strand; anything else (a redraw, a
    // mode change) only brings the copy up to date.
    void look(const Console& c, std::int64_t now) {
        if (c.mode() != 7) return;
        int changed = -1, count = 0;
        for (int t = 0; t <= 100; ++t)
            if (c.pixel(floss_x - t, 85 + t) != left[t]) changed = t, ++count;
        if (count == 1) step(c, changed, now);
        start(c);
    }
    void step(const Console& c, int t, std::int64_t now) {
        const bool rightward = c.pixel(floss_x - t, 85 + t) == blue;
        if (sweeps.empty() || sweeps.back().rightward != rightward) {
            Sweep s;
            s.rightward = rightward;
            for (int u = 0; u <= 100; ++u)
                if (left[u] == green) s.left_before.push_back(u);
            s.right_before = green_offsets(c, floss_x + 10);
            sweeps.push_back(s);
        }
        ++sweeps.back().steps;
        sweeps.back().end_ns = now;
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

bool any_speck(const Console& c, int floss_x) {
    for (int y = 96; y < height; ++y)
        if (c.pixel(floss_x, y) == brown || c.pixel(floss_x + 10, y) == brown) return true;
    return false;
}

TEST(Flossing, InstructionPageInRedAndGrey) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::Flossing));
    const Console& c = b.con();
    ASSERT_EQ(c.mode(), 0);
    ASSERT_EQ(c.columns(), 80);
    struct Row {
        int row, column, colour;
        std::string text;
    };
    const Row rows[] = {
        {1, 26, red, "***VEDOVORO DIDIDIDER 1.0***"},
        {4, 1, grey, "     Make sure Num Lock is on, and use NUMERICAL keypad (NOT stupid little"},
        {5, 1, grey, "keypad with no numbers on it!) to move left and right from tooth to tooth."},
        {6, 1, grey, "Press the space bar to floss the tooth.  Press Q to quit."},
        {9, 1, red, "Press any key to begin..."},
    };
    std::vector<std::string> want(26, std::string(80, ' '));
    for (const Row& r : rows) {
        want[r.row].replace(r.column - 1, r.text.size(), r.text);
        for (std::size_t k = 0; k < r.text.size(); ++k)
            if (r.text[k] != ' ') {
                EXPECT_EQ(c.cell(r.row, r.column + static_cast<int>(k)).fg, r.colour) << r.row;
            }
    }
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(c.row_text(r), want[r]) << "row " << r;
}

TEST(Flossing, StillPictureAndTheFlossMovesBetweenTeethClamped) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_mouth(b));
    ASSERT_NO_FATAL_FAILURE(expect_still_picture(b.con(), 155));
    const struct {
        std::string keys;
        int floss_x;
    } moves[] = {{"4", 145}, {"44", 135}, {"4", 135}, {"666", 165}, {"6", 175}, {"6", 175}, {"4", 165}};
    for (const auto& m : moves) {
        b.type(m.keys);
        ASSERT_TRUE(b.run_until_waiting());
        SCOPED_TRACE("after " + m.keys);
        ASSERT_NO_FATAL_FAILURE(expect_still_picture(b.con(), m.floss_x));
    }
}

TEST(Flossing, OtherKeysChangeNoPixel) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_mouth(b));
    const std::vector<std::uint8_t> before = b.con().pixels();
    for (std::string k : {"5", "8", "2", "a", "w", "\r", "\x1b", "r"}) b.press(k);
    b.press(special_key(0x4B));  // keypad left arrow with NUM LOCK off
    b.press(special_key(0x4D));
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::Flossing);
    EXPECT_TRUE(b.con().pixels() == before);
}

TEST(Flossing, FirstRunSweepsItsStepsDropsTheFirstSpeckAndKeepsItsPace) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_mouth(b));
    StrandWatch w;
    w.start(b.con());
    struct Seen {
        std::size_t sweep;
        int steps;
        std::array<int, 3> column;  // x = floss_x + 10, y = 96, 97, 98
    };
    std::optional<Seen> first;
    // Then the step (sweep, steps done) where it is wiped and where it shows 2 lower.
    std::optional<std::pair<std::size_t, int>> wiped, lower;
    b.on_step = [&](Bench& bench) {
        const Console& c = bench.con();
        w.look(c, bench.now());
        const std::pair<std::size_t, int> at{w.sweeps.size() - 1, w.sweeps.empty() ? 0 : w.sweeps.back().steps};
        if (!first && any_speck(c, 155))
            first = Seen{at.first, at.second, {c.pixel(165, 96), c.pixel(165, 97), c.pixel(165, 98)}};
        if (first && !wiped && c.pixel(165, 96) == blue) wiped = at;
        if (wiped && !lower && c.pixel(165, 98) == brown && c.pixel(165, 99) == brown) lower = at;
    };
    b.type(" ");
    ASSERT_TRUE(b.run_until([&] { return w.sweeps.size() >= 5; }, 30 * seconds));

    const struct {
        bool rightward;
        int steps;
        std::vector<int> left_after, right_after;
    } want[] = {
        {true, 41, range(0, 9), range(0, 90)},
        {false, 81, range(0, 90), range(0, 10)},
        {true, 81, range(0, 9), range(0, 90)},
        {false, 81, range(0, 90), range(0, 10)},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("sweep " + std::to_string(i + 1));
        EXPECT_EQ(w.sweeps[i].rightward, want[i].rightward);
        EXPECT_EQ(w.sweeps[i].steps, want[i].steps);
        EXPECT_EQ(w.sweeps[i + 1].left_before, want[i].left_after);
        EXPECT_EQ(w.sweeps[i + 1].right_before, want[i].right_after);
    }

    // The generator's fixed start: 7, 5, 5 add nothing; 2 at the 23rd leftward step adds one of length 1.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->sweep, 1u);
    EXPECT_EQ(first->steps, 22);  // the speck comes before the step's own plots
    EXPECT_EQ(first->column, (std::array<int, 3>{brown, brown, blue}));
    // It falls at the step of phase 20 (after that step's plots) and shows again at phase 3.
    EXPECT_EQ(wiped, (std::pair<std::size_t, int>{1, 40}));
    EXPECT_EQ(lower, (std::pair<std::size_t, int>{1, 42}));

    const double left_sweep = (w.sweeps[1].end_ns - w.sweeps[0].end_ns) / 1e9;
    const double right_sweep = (w.sweeps[2].end_ns - w.sweeps[1].end_ns) / 1e9;
    std::printf("[ figures  ] one 81-step sweep: leftward %.4f s, rightward %.4f s of console time\n", left_sweep,
                right_sweep);
    EXPECT_GT(left_sweep, 0.2);
    EXPECT_LT(left_sweep, 0.8);
    EXPECT_GT(right_sweep, 0.2);
    EXPECT_LT(right_sweep, 0.8);

    // "q" typed now, in the middle of a rightward sweep, is read at the end of the cycle.
    b.press_at(b.now(), "q");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    EXPECT_EQ(w.sweeps.size(), 6u);
    EXPECT_FALSE(w.sweeps.back().rightward);
    EXPECT_EQ(w.sweeps.back().steps, 81);
    EXPECT_EQ(b.con().mode(), 0);
    EXPECT_EQ(b.con().columns(), 80);
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::GamesMenu);
}

TEST(Flossing, KeysTypedDuringFlossingActAtTheEndOfTheCycle) {
    const struct {
        std::string key;
        std::optional<int> floss_x;  // the idle picture that follows; none for leaving
    } cases[] = {{"4", 145}, {"6", 165}, {"q", std::nullopt}, {"Q", std::nullopt}};
    for (const auto& k : cases) {
        SCOPED_TRACE("key " + k.key);
        Bench b;
        ASSERT_NO_FATAL_FAILURE(reach_mouth(b));
        StrandWatch w;
        w.start(b.con());
        b.on_step = [&](Bench& bench) { w.look(bench.con(), bench.now()); };
        b.type(" ");
        // A space typed in the first cycle is swallowed by its end poll; flossing goes on.
        ASSERT_TRUE(b.run_until([&] { return w.sweeps.size() == 1 && w.sweeps[0].steps == 10; }));
        b.press_at(b.now(), " ");
        ASSERT_TRUE(b.run_until([&] { return w.sweeps.size() == 3 && w.sweeps[2].steps == 10; }));
        b.press_at(b.now(), k.key);
        if (k.floss_x) {
            ASSERT_TRUE(b.run_until_waiting());
            EXPECT_EQ(w.sweeps.size(), 4u);
            ASSERT_NO_FATAL_FAILURE(expect_still_picture(b.con(), *k.floss_x));
        } else {
            ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
            EXPECT_EQ(w.sweeps.size(), 4u);
            EXPECT_EQ(b.con().columns(), 80);
        }
    }
}

TEST(Flossing, ASecondVisitStartsOnTheMiddleToothWithNoSpecks) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_mouth(b));
    b.type("66 ");
    ASSERT_TRUE(b.run_until([&] { return any_speck(b.con(), 175); }, 30 * seconds));
    b.press_at(b.now(), "q");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    ASSERT_NO_FATAL_FAILURE(reach_mouth(b, Screen::GamesMenu));
    ASSERT_NO_FATAL_FAILURE(expect_still_picture(b.con(), 155));
}

// --- the specks on their own, on a console in the game's mode ---

struct SpeckBench {
    TestConsole t;
    Program p{t.con};
    Floss f{p};
    SpeckBench() {
        t.con.set_mode(7);
        f.draw_mouth();
    }
    void set(std::initializer_list<std::array<int, 3>> specks) {  // x, y, len
        f.specks.speck_count = 0;
        for (const auto& s : specks) {
            const int i = ++f.specks.speck_count;
            f.specks.speck_x[i] = s[0];
            f.specks.speck_y[i] = s[1];
            f.specks.speck_len[i] = s[2];
        }
    }
};

TEST(FlossingSpecks, WithTenFallingAnAddStepOnlyDraws) {
    for (int falling : {10, 9}) {
        SCOPED_TRACE(falling);
        SpeckBench s;
        for (int i = 1; i <= falling; ++i) {
            s.f.specks.speck_count = i;
            s.f.specks.speck_x[i] = i % 2 ? 155 : 165;
            s.f.specks.speck_y[i] = 100 + 8 * i;
            s.f.specks.speck_len[i] = i % 4;
        }
        s.f.floss_phase = 3;
        s.f.left_reach = 10;
        s.f.right_reach = 91;
        s.f.sweep_step(false);
        for (int i = 1; i <= falling; ++i)
            for (int y = 100 + 8 * i; y <= 100 + 8 * i + i % 4; ++y)
                EXPECT_EQ(s.t.con.pixel(i % 2 ? 155 : 165, y), brown) << i;
        // Ten falling: no chance is drawn, so the generator still gives its first value.
        const bool untouched = s.t.con.random_unit() == 0.7055475f;
        EXPECT_EQ(untouched, falling == 10);
        EXPECT_EQ(s.f.specks.speck_count, falling);
        EXPECT_EQ(s.f.floss_phase, 4);
    }
}

TEST(FlossingSpecks, TheLastSpeckTakesTheSlotOfAFallenOneAndKeepsItsLength) {
    SpeckBench s;
    s.f.floss_x = 155;
    s.set({{155, 198, 3}, {165, 150, 0}, {165, 120, 2}});
    drop_specks(s.t.con, s.f.specks, 155);
    ASSERT_EQ(s.f.specks.speck_count, 2);
    EXPECT_EQ(s.f.specks.speck_x[1], 165);
    EXPECT_EQ(s.f.specks.speck_y[1], 120);  // taken before its own move in this pass
    EXPECT_EQ(s.f.specks.speck_len[1], 3);
    EXPECT_EQ(s.f.specks.speck_y[2], 152);
    for (int y = 96; y < height; ++y) EXPECT_EQ(s.t.con.pixel(165, y), blue) << y;  // wiped
    draw_specks(s.t.con, s.f.specks);
    for (int y = 118; y <= 125; ++y) EXPECT_EQ(s.t.con.pixel(165, y) == brown, y >= 120 && y <= 123) << y;
}

// Every removal of a pass happens at a different slot, so however many specks
// pass the bottom at once the count stops at zero and no slot outside 1 to 10
// is written or taken from.
TEST(FlossingSpecks, DropPassesStayInsideTheArrays) {
    struct Case {
        const char* name;
        std::vector<int> ys;      // slots 1 up
        int count_after;
        std::vector<int> live_after;  // ys of the live slots, in order
    };
    const Case cases[] = {
        {"all ten pass the bottom at once", {198, 199, 198, 199, 198, 199, 198, 199, 198, 199}, 0, {}},
        {"only the last one passes", {100, 102, 198}, 2, {102, 104}},
        {"a removal found above the lowered count", {100, 199, 198}, 1, {102}},
        {"the only one passes", {199}, 0, {}},
        {"none", {}, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Specks s;
        constexpr int sentinel = -7;
        s.speck_x.fill(sentinel);
        s.speck_y.fill(sentinel);
        s.speck_len.fill(sentinel);
        for (int y : k.ys) {
            const int i = ++s.speck_count;
            s.speck_x[i] = 155;
            s.speck_y[i] = y;
            s.speck_len[i] = 1;
        }
        TestConsole t;
        t.con.set_mode(7);
        drop_specks(t.con, s, 155);
        EXPECT_EQ(s.speck_count, k.count_after);
        std::vector<int> live;
        for (int i = 1; i <= s.speck_count; ++i) live.push_back(s.speck_y[i]);
        EXPECT_EQ(live, k.live_after);
        EXPECT_EQ(s.speck_x[0], sentinel);
        EXPECT_EQ(s.speck_y[0], sentinel);
        for (std::size_t i = k.ys.size() + 1; i < s.speck_y.size(); ++i) EXPECT_EQ(s.speck_y[i], sentinel) << i;
        for (std::size_t i = 0; i < s.speck_len.size(); ++i)
            EXPECT_EQ(s.speck_len[i], i >= 1 && i <= k.ys.size() ? 1 : sentinel) << i;
    }
}

}  // namespace
}  // namespace gz::test
