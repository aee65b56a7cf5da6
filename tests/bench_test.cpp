// The bench's hand-over between the test and the program's fiber.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "headless/bench.hpp"
#include "tests/routes.hpp"

namespace gz::test {
namespace {

// An exception thrown on the program's stack comes out of run_until on the
// test's, and the bench is still destroyed cleanly.
TEST(Bench, AnExceptionFromAStepReachesTheTest) {
    Bench b;
    b.on_step = [](Bench& bench) {
        if (bench.now() > 50 * ms) throw std::runtime_error("from a step");
    };
    EXPECT_THROW(b.run_until_waiting(), std::runtime_error);
}

// Benches left with the program in the middle of a screen unwind it; the next
// ones start afresh from the title, on a stack used before.
TEST(Bench, BenchesLeftMidwayUnwindAndTheNextStartsAfresh) {
    for (int i = 0; i < 20; ++i) {
        Bench b;
        b.type(route_to(Screen::GamesMenu));
        ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
        EXPECT_EQ(b.visits(Screen::Title), 1);
        EXPECT_FALSE(b.ended());
    }
}

// A condition on the bench that asks, each time, to pass over as many polls
// as the bench allows, until the program starts to wait for a key.
std::function<bool()> quiet(Bench& b, std::function<bool()> done) {
    return [&b, done] {
        b.quiet_polls(1'000'000, std::numeric_limits<std::int64_t>::max(), b.program().waiting);
        return done();
    };
}

// At the games menu, with "1" typed: the clock-kicking game draws, asks its
// question, swallows 100 polls of keys and waits.
void at_games_menu(Bench& b) {
    b.type(route_to(Screen::GamesMenu));
    ASSERT_TRUE(b.run_until_waiting());
    b.press_ahead("1");
}

// Quiet polls end where the program starts to wait, though no console call
// comes between the swallowing polls and the wait: the run stops at the same
// poll and time as one that is asked at every poll. Told of no such flag,
// the quiet polls pass over the wait's first polls.
TEST(Bench, QuietPollsEndWhereTheProgramStartsToWait) {
    Bench plain, told, blind;
    for (Bench* b : {&plain, &told, &blind}) at_games_menu(*b);
    const auto asks = [](Bench& b) { return [&b] { return b.screen() == Screen::ClockKick && b.program().waiting; }; };
    ASSERT_TRUE(plain.run_until_poll(asks(plain)));
    ASSERT_TRUE(told.run_until_poll(quiet(told, asks(told))));
    const bool never = false;
    ASSERT_TRUE(blind.run_until_poll([&] {
        blind.quiet_polls(1'000'000, std::numeric_limits<std::int64_t>::max(), never);
        return asks(blind)();
    }));
    EXPECT_EQ(plain.screen(), Screen::ClockKick);
    EXPECT_EQ(told.con().polls(), plain.con().polls());
    EXPECT_EQ(told.now(), plain.now());
    EXPECT_LT(told.con().host_polls(), told.con().polls() - 90);  // the 100 swallowing polls, nearly all
    EXPECT_GT(blind.con().polls(), plain.con().polls());
}

// Through the ten kicks, with keys timed at set moments and keys typed at the
// waits, a run that passes over polls and steps gives every beep at the same
// time, and the same polls, frames and screen, as a run asked at every poll.
TEST(Bench, QuietPollsAndStepsKeepKeysBeepsAndFramesExact) {
    Bench plain, fast;
    for (Bench* b : {&plain, &fast}) {
        at_games_menu(*b);
        b->type("y");
        // The picture and the question take under two seconds.
        const std::int64_t t0 = b->now() + 2 * seconds;
        for (int i = 0; i < 6; ++i) b->press_at(t0 + i * 437 * ms, i % 2 ? "K" : "k");
        b->type("kkkk");
        b->press_at(t0 + 3 * seconds, "x");  // leaves the game over
    }
    const auto done = [](Bench& b) { return [&b] { return b.visits(Screen::GamesMenu) == 2; }; };
    ASSERT_TRUE(plain.run_until_poll(done(plain), 60 * seconds));
    ASSERT_TRUE(fast.run_until_poll(quiet(fast, done(fast)), 60 * seconds));
    ASSERT_EQ(plain.tones().size(), 20u);  // ten beeps, each a tone and a gap
    ASSERT_EQ(fast.tones().size(), plain.tones().size());
    for (std::size_t i = 0; i < plain.tones().size(); ++i) {
        EXPECT_EQ(fast.tones()[i].start_ns, plain.tones()[i].start_ns) << i;
        EXPECT_EQ(fast.tones()[i].frequency, plain.tones()[i].frequency) << i;
    }
    EXPECT_EQ(fast.now(), plain.now());
    EXPECT_EQ(fast.con().polls(), plain.con().polls());
    EXPECT_EQ(fast.frames(), plain.frames());
    EXPECT_EQ(plain.con().host_polls(), plain.con().polls());
    EXPECT_LT(fast.con().host_polls() * 2, fast.con().polls());
}

// Drawing between polls passes its steps over only up to the next frame:
// the title's picture, the main menu and the trapezoid show as many frames
// as when the bench steps at every drawing call.
TEST(Bench, StepsPassedOverBetweenPollsKeepEveryFrame) {
    Bench each, polls;
    for (Bench* b : {&each, &polls}) b->type("x2");
    const auto at_trapezoid = [](Bench& b) { return [&b] { return b.screen() == Screen::Trapezoid && b.waiting(); }; };
    ASSERT_TRUE(each.run_until(at_trapezoid(each)));
    ASSERT_TRUE(polls.run_until_poll(at_trapezoid(polls)));
    EXPECT_GT(each.frames(), 10u);
    EXPECT_EQ(polls.frames(), each.frames());
    EXPECT_EQ(polls.now(), each.now());
    EXPECT_EQ(polls.con().polls(), each.con().polls());
}

}  // namespace
}  // namespace gz::test
