// The bench's hand-over between the test and the program's fiber.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gz::test
