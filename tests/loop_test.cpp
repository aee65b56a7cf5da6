// The real-time loop, with the whole program on a fake platform: held keys,
// a full queue, waits that a key ends, the frame rate and the cursor blink.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "flow/program.hpp"
#include "realtime/cursor.hpp"
#include "realtime/host_timing.hpp"
#include "realtime/loop.hpp"
#include "tests/fake_platform.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = FakePlatform::ms;
constexpr int usage_keypad_8 = 96;

struct LoopRun {
    FakePlatform p;
    RealtimeLoop loop{p};
    Console con{loop};
    Program program{con};

    void go() {
        try {
            run_program(program);
        } catch (const ScriptDone&) {
        }
    }
    // The first wait for a key that begins at or after `t`.
    std::int64_t wait_after(std::int64_t t) const {
        for (std::int64_t w : p.wait_starts())
            if (w >= t) return w;
        return FakePlatform::never;
    }
};

// From the title through the walk's instructions to the walker.
constexpr const char* to_walk = "x15k";

TEST(RealtimeLoop, AHeldKeyStopsActingWhenTheActionUnderWayAtItsReleaseEnds) {
    struct Case {
        const char* what;
        std::string text;
        int usage;
        std::int64_t held;
        std::size_t least_actions;
    };
    const Case cases[] = {
        // A shrug takes longer than its first repeat takes to come.
        {"s, released during the first shrug", "s", 4, 900 * ms, 1},
        {"s, held through several shrugs", "s", 4, 5000 * ms, 2},
        // A step takes a few frames: the repeats walk on.
        {"keypad 8, steps up", "8", usage_keypad_8, 2000 * ms, 20},
    };
    for (const Case& c : cases) {
        LoopRun r;
        r.p.then_type(to_walk);
        r.p.then(FakePlatform::hold(0, c.held, c.text, c.usage));
        r.go();
        const std::vector<std::int64_t> starts = r.p.wait_starts();
        ASSERT_GE(starts.size(), 6u) << c.what;
        const std::int64_t pressed = starts[4];  // the walker's first wait
        const std::int64_t released = pressed + c.held;
        const std::int64_t action = starts[5] - pressed;
        const std::size_t actions = r.p.took.size() - 4;
        EXPECT_GE(actions, c.least_actions) << c.what;
        // No key went in after the release, and the action under way at the
        // release was the last.
        EXPECT_LE(r.p.took.back(), released) << c.what;
        EXPECT_LE(r.wait_after(released), released + action) << c.what;
        EXPECT_EQ(r.p.wait_starts().size(), 5 + actions) << c.what;
    }
}

TEST(RealtimeLoop, AKeyThatDoesNotFitRingsOneBellAndChangesNothingElse) {
    auto flood = [](int keys) {
        auto r = std::make_unique<LoopRun>();
        std::vector<FakePlatform::Key> step;
        for (int i = 0; i < keys; ++i) step.push_back(FakePlatform::press(0, "x"));
        r->p.then(step);
        r->go();
        return r;
    };
    const auto fits = flood(static_cast<int>(KeyQueue::capacity));
    const auto over = flood(static_cast<int>(KeyQueue::capacity) + 144);
    EXPECT_EQ(fits->p.took.size(), KeyQueue::capacity);
    EXPECT_EQ(over->p.took.size(), KeyQueue::capacity);
    EXPECT_TRUE(fits->p.played.empty());
    ASSERT_EQ(over->p.played.size(), 1u);
    const FakePlatform::Played& bell = over->p.played[0];
    EXPECT_EQ(bell.tone.frequency, cost::bell_hz);
    EXPECT_EQ(bell.tone.length_ns, cost::bell_tone_ns);
    EXPECT_EQ(bell.at, over->p.wait_starts().at(0));
    // The bell takes no console time: the program goes on as if the keys had fitted.
    EXPECT_EQ(over->con.clock().now_ns(), fits->con.clock().now_ns());
    EXPECT_EQ(over->p.wait_starts(), fits->p.wait_starts());
}

TEST(RealtimeLoop, AKeyEndsALongWaitAtOnceAndNoFrameIsShownWhileNothingChanges) {
    LoopRun r;
    r.p.then({FakePlatform::press(5000 * ms, "x")});
    r.go();
    const std::int64_t waiting = r.p.wait_starts().at(0);
    const std::int64_t key = waiting + 5000 * ms;
    ASSERT_FALSE(r.p.took.empty());
    EXPECT_EQ(r.p.took[0], key);
    const auto after = std::find_if(r.p.shown.begin(), r.p.shown.end(),
                                    [&](const FakePlatform::Shown& s) { return s.at > waiting; });
    ASSERT_NE(after, r.p.shown.end());
    // The main menu's first frame, within a frame of the key.
    EXPECT_GE(after->at, key);
    EXPECT_LE(after->at, key + host_timing::frame_ns);
    EXPECT_TRUE(after->frame_changed);
}

TEST(RealtimeLoop, FramesComeAtMostSixtyASecond) {
    LoopRun r;
    r.p.then_type("x2");  // the title, the main menu, the trapezoid
    r.go();
    ASSERT_GT(r.p.shown.size(), 10u);
    for (std::size_t i = 1; i < r.p.shown.size(); ++i)
        EXPECT_GE(r.p.shown[i].at - r.p.shown[i - 1].at, host_timing::frame_ns) << "frame " << i;
}

TEST(RealtimeLoop, TheCursorBlinksAtTheFarewellPrompt) {
    LoopRun r;
    r.p.then_type("x3");  // the title, the main menu, the farewell to its prompt
    r.p.then({FakePlatform::press(3000 * ms, "q")});
    r.go();
    const std::vector<std::int64_t> starts = r.p.wait_starts();
    ASSERT_GE(starts.size(), 3u);
    const std::int64_t prompt = starts[2];
    ASSERT_TRUE(r.con.reading_line());
    std::vector<FakePlatform::Shown> blinks;
    for (const FakePlatform::Shown& s : r.p.shown)
        if (s.at > prompt && s.at < prompt + 3000 * ms) blinks.push_back(s);
    // A change of the cursor every half period, and nothing else.
    ASSERT_GE(blinks.size(), 10u);
    for (std::size_t i = 0; i < blinks.size(); ++i) {
        EXPECT_FALSE(blinks[i].frame_changed) << i;
        EXPECT_EQ(blinks[i].at % blink_half_period_ns, 0) << i;
        if (i > 0) {
            EXPECT_EQ(blinks[i].at - blinks[i - 1].at, blink_half_period_ns) << i;
            EXPECT_NE(blinks[i].cursor.visible, blinks[i - 1].cursor.visible) << i;
        }
    }
    EXPECT_EQ(std::count_if(blinks.begin(), blinks.end(), [](const auto& s) { return s.cursor.visible; }),
              static_cast<long>(blinks.size() / 2 + (blinks[0].cursor.visible ? blinks.size() % 2 : 0)));
}

TEST(RealtimeLoop, AtABlinkingPromptTheLoopWakesOnlyToBlink) {
    LoopRun r;
    r.p.then_type("x3");
    r.p.then({FakePlatform::press(5000 * ms, "q")});
    r.go();
    const std::int64_t prompt = r.p.wait_starts().at(2);
    int wakes = 0;
    for (std::int64_t at : r.p.woke)
        if (at > prompt && at < prompt + 5000 * ms) {
            ++wakes;
            EXPECT_EQ(at % blink_half_period_ns, 0) << "a wake-up " << (at - prompt) / ms << " ms into the prompt";
        }
    EXPECT_GE(wakes, 5000 * ms / blink_half_period_ns - 1);
}

// The title's clear and mode change take 3 + 34 ms of console time, then the
// picture turns blue: a window that took its time to open shows it at once.
TEST(RealtimeLoop, TheConsoleCountsFromTheProgramsStartUpToItsHeadStart) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> started;
        std::int64_t sooner;  // how much sooner the title waits for its key
        int first_corner;     // the first frame's colour at the top left
    };
    const Case cases[] = {
        {"not told", std::nullopt, 0, 0},
        {"started as the loop did", 0, 0, 0},
        // The loop first steps in after the clear: those 3 ms go unpaced anyway.
        {"started 30 ms before", -30 * ms, 27 * ms, 1},
        {"started a second before", -1000 * ms, Pacer::head_start_ns, 1},
    };
    std::int64_t plain_wait = 0;
    for (const Case& c : cases) {
        LoopRun r;
        r.p.started = c.started;
        r.p.then_type("x");
        r.go();
        ASSERT_FALSE(r.p.shown.empty()) << c.what;
        const std::int64_t wait = r.p.wait_starts().at(0);
        if (!c.started) plain_wait = wait;
        EXPECT_NEAR(static_cast<double>(plain_wait - wait), static_cast<double>(c.sooner), 1.0 * ms) << c.what;
        EXPECT_EQ(r.p.shown[0].corner, c.first_corner) << c.what;
        EXPECT_GE(r.p.shown[0].at, 0) << c.what;
        // Nothing slept before the first frame.
        if (c.first_corner == 1) {
            EXPECT_TRUE(r.p.woke.empty() || r.p.woke[0] >= r.p.shown[0].at) << c.what;
        }
    }
}

TEST(RealtimeLoop, AConsoleTooSlowToCatchUpStillShowsItsFirstFrameAfterTheHeadStart) {
    LoopRun r;
    r.p.started = -1000 * ms;
    r.p.busy_per_look = 2 * ms;  // real time outruns the console's
    r.p.limit = 2000 * ms;
    r.go();
    ASSERT_FALSE(r.p.shown.empty()) << r.p.now / ms << " ms, console " << r.con.clock().now_ns() / ms;
    EXPECT_LT(r.p.shown[0].at, 2 * Pacer::head_start_ns);
}

}  // namespace
}  // namespace gz::test
