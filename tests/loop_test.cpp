// The real-time loop, with the whole program on a fake platform: held keys,
// a full queue, waits that a key ends, the frame rate and the cursor blink.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The loop as the console's host, noting each wait the console leaves to
// it, and each key taken with the console's clock and poll count then.
struct IdleRun {
    struct Idle {
        std::int64_t console;
        std::uint64_t polls;
        std::int64_t real;    // when the console's clock reads `console`
        std::int64_t now;     // when the wait began
        long passed;
    };
    struct Taken {
        std::int64_t console;
        std::uint64_t polls;
        std::string key;
        bool replayed;
        bool operator==(const Taken&) const = default;
    };
    struct Noting : Host {
        IdleRun& run;
        explicit Noting(IdleRun& r) : run(r) {}
        void sync(Console& c) override { run.loop.sync(c); }
        void sound(const Tone& t) override { run.loop.sound(t); }
        void ended(Console& c) override { run.loop.ended(c); }
        long idle(Console& c) override {
            Idle i{c.clock().now_ns(), c.polls(), run.loop.real_ns(c.clock().now_ns()), run.p.now, 0};
            i.passed = run.loop.idle(c);
            run.idles.push_back(i);
            return i.passed;
        }
    };

    FakePlatform p;
    RealtimeLoop loop{p};
    Noting host{*this};
    Console con{host};
    Program program{con};
    std::vector<Idle> idles;
    std::vector<Taken> taken;

    IdleRun() {
        loop.on_key = [this](const Console& c, const std::string& k, bool replayed) {
            taken.push_back({c.clock().now_ns(), c.polls(), k, replayed});
        };
    }
    void go() {
        try {
            run_program(program);
        } catch (const ScriptDone&) {
        }
    }
    // The last wait left to the loop before console time t.
    const Idle& idle_before(std::int64_t t) const {
        auto it = std::find_if(idles.rbegin(), idles.rend(), [&](const Idle& i) { return i.console < t; });
        EXPECT_NE(it, idles.rend());
        return *it;
    }
};

std::int64_t ceil_ticks(std::int64_t ns) { return (ns + cost::tick_ns - 1) / cost::tick_ns; }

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

// The loop shows every blink itself: the console hears of nothing until the key.
TEST(RealtimeLoop, AtABlinkingPromptTheLoopWakesOnlyToBlink) {
    IdleRun r;
    r.p.then_type("x3");
    r.p.then({FakePlatform::press(5000 * ms, "q")});
    r.go();
    const std::int64_t prompt = r.p.wait_starts().at(2);
    EXPECT_EQ(std::count_if(r.idles.begin(), r.idles.end(), [&](const IdleRun::Idle& i) { return i.now >= prompt; }),
              1);
    int wakes = 0;
    for (std::int64_t at : r.p.woke)
        if (at > prompt && at < prompt + 5000 * ms) {
            ++wakes;
            EXPECT_EQ(at % blink_half_period_ns, 0) << "a wake-up " << (at - prompt) / ms << " ms into the prompt";
        }
    EXPECT_GE(wakes, 5000 * ms / blink_half_period_ns - 1);
}

// A platform that blinks on its own is asked to at the prompt and again at
// each echoed letter, and again when its blinks run out; the loop shows
// nothing and wakes for nothing in between.
TEST(RealtimeLoop, APlatformThatBlinksOnItsOwnIsLeftToIt) {
    IdleRun r;
    r.p.blinks_for = 2000 * ms;
    r.p.then_type("x3");
    r.p.then({FakePlatform::press(5000 * ms, "q"), FakePlatform::press(5100 * ms, "w")});
    r.go();
    const std::int64_t prompt = r.p.wait_starts().at(2);
    const std::int64_t q = prompt + 5000 * ms;
    std::vector<std::int64_t> asked, woke, shown;
    for (const auto& b : r.p.blinks) {  // only the prompt has a cursor
        EXPECT_TRUE(b.cursor.visible);
        asked.push_back(b.at);
    }
    for (std::int64_t at : r.p.woke)
        if (at > prompt && at < q) woke.push_back(at);
    for (const auto& s : r.p.shown)
        if (s.at > prompt && s.at < q) shown.push_back(s.at);
    // At the prompt, then each time the platform's blinks run out (2 s), then at each letter.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_LE(asked[0], prompt);
    EXPECT_EQ(asked[1] - asked[0], 2000 * ms);
    EXPECT_EQ(asked[2] - asked[1], 2000 * ms);
    EXPECT_EQ(woke, (std::vector<std::int64_t>{asked[1], asked[2]}));
    EXPECT_EQ(shown, woke);
    const auto col = [&](std::size_t i) { return r.p.blinks[i].cursor.cell.x; };
    EXPECT_EQ(col(3), col(0) + 1);  // after the q
    EXPECT_EQ(col(4), col(0) + 2);  // after the w
    EXPECT_LE(asked[3], q + host_timing::frame_ns);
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

// While the title waits, the loop sleeps through: a key typed T after the
// wait began goes in at the poll ceil(T / tick) after it, as if every poll
// had been made.
TEST(IdleWait, AKeyIsTakenByTheFirstPollAtOrAfterIt) {
    for (const std::int64_t after : {5 * ms, 5 * ms + 1, 37'312'345L, 1000 * ms + 150'000, 60'000 * ms + 1}) {
        IdleRun r;
        r.p.then({FakePlatform::press(after, "x")});
        r.go();
        ASSERT_FALSE(r.taken.empty()) << after;
        ASSERT_EQ(r.p.took.size(), 1u) << after;
        const IdleRun::Taken& key = r.taken[0];
        const IdleRun::Idle& wait = r.idle_before(key.console);
        const std::int64_t k = ceil_ticks(r.p.took[0] - wait.real);
        EXPECT_EQ(key.console, wait.console + k * cost::tick_ns) << after;
        EXPECT_EQ(key.polls, wait.polls + static_cast<std::uint64_t>(k)) << after;
        EXPECT_EQ(wait.passed, k - 1) << after;
        // No wake-up in the wait but for its first frame.
        for (std::int64_t w : r.p.woke)
            if (w > wait.now && w < r.p.took[0]) {
                EXPECT_LE(w, wait.now + host_timing::frame_ns) << after;
            }
    }
}

// A sound device that must be looked at (to close once quiet) is looked at
// when it asks, however long the wait.
TEST(IdleWait, TheSoundDeviceIsLookedAtWhenItAsks) {
    IdleRun r;
    r.p.look_after = 1500 * ms;
    r.p.then({FakePlatform::press(5000 * ms, "x")});
    r.go();
    const std::int64_t waiting = r.p.wait_starts().at(0);
    EXPECT_NE(std::find(r.p.looks.begin(), r.p.looks.end(), waiting + 1500 * ms), r.p.looks.end());
    for (std::int64_t w : r.p.woke)
        if (w > waiting + host_timing::frame_ns && w < waiting + 5000 * ms) {
            EXPECT_EQ(w, waiting + 1500 * ms);
        }
}

// A recorded run replays identically: each key at its console time and poll,
// with the waits between slept through.
TEST(IdleWait, AReplayedKeyGoesInAtItsRecordedConsoleTime) {
    IdleRun recorded;
    recorded.p.then({FakePlatform::press(2500 * ms, "x")});
    recorded.p.then({FakePlatform::press(700'030'000, "1")});
    recorded.p.then({FakePlatform::press(1'234'567'000, "5")});
    recorded.p.then({FakePlatform::press(300 * ms + 1, "k")});
    recorded.go();
    ASSERT_EQ(recorded.taken.size(), 4u);
    std::vector<TimedKey> script;
    for (const IdleRun::Taken& t : recorded.taken) script.push_back({t.console, t.key});

    IdleRun replay;
    replay.loop.replay(script);
    replay.p.then({FakePlatform::press(FakePlatform::never / 2, "q")});  // the run ends at the time limit
    replay.go();
    ASSERT_EQ(replay.taken.size(), recorded.taken.size());
    for (std::size_t i = 0; i < replay.taken.size(); ++i) {
        IdleRun::Taken expect = recorded.taken[i];
        expect.replayed = true;
        EXPECT_EQ(replay.taken[i], expect) << i;
        EXPECT_GT(replay.idle_before(expect.console).passed, 1000) << i;  // slept, not polled
    }
}

}  // namespace
}  // namespace gz::test
