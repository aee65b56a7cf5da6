// The road between the title, the menus and the trapezoid, and a long walk on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

TEST(Navigation, TheKeyThatEndsTheTitleIsNoMenuChoice) {
    // These three keys would each leave the main menu if the title passed its key on.
    for (const char* key : {"1", "2", "3"}) {
        Bench b;
        b.type(key);
        ASSERT_TRUE(b.run_until_screen(Screen::MainMenu));
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_EQ(b.screen(), Screen::MainMenu) << key;
        // substr counts from 0, so index 25 is column 26. This is the last line of the menu, which
        // shows that it was printed to its end.
        EXPECT_EQ(b.con().row_text(18).substr(25, 9), "9) Hasta!");
    }
}

TEST(Navigation, ASecondKeyTypedAheadDuringTheTitleIsTheMenuChoice) {
    Bench b;
    // The title takes the a and leaves the 1 in the queue. Emptying the queue between the screens
    // would break this.
    b.type_ahead("a1");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    EXPECT_EQ(b.visits(Screen::MainMenu), 1);
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::GamesMenu);
    EXPECT_EQ(b.con().row_text(8).substr(30, 18), "GIZZARD Games Menu");
}

TEST(Navigation, TwoLeavesTheTrapezoidForAWaitingMainMenu) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    // The first 2 opens the trapezoid and the second ends it. Were the second also read as a menu
    // choice, the trapezoid would be visited twice.
    b.type("22");
    ASSERT_TRUE(b.run_until_screen(Screen::Trapezoid));
    ASSERT_TRUE(b.run_until_screen(Screen::MainMenu));
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::MainMenu);
    EXPECT_EQ(b.visits(Screen::Trapezoid), 1);
    EXPECT_EQ(b.visits(Screen::MainMenu), 2);
}

// Resident and peak memory of this process in kB, from /proc.
struct Memory {
    // Stays -1 where /proc does not give the figure, and the memory check at the end of the long
    // walk is then skipped.
    long rss = -1;
    long hwm = -1;
};

Memory memory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind with position 0 tests for a prefix. The label is six characters long; stol skips
        // the blanks after it and stops before the unit.
        if (line.rfind("VmRSS:", 0) == 0) m.rss = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) m.hwm = std::stol(line.substr(6));
    }
    return m;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool heap_is_quarantined = true;  // freed blocks are held back: RSS climbs
#else
constexpr bool heap_is_quarantined = false;
#endif

TEST(Navigation, TenThousandPassesKeepTheStackAndMemoryWhereTheyWere) {
    constexpr long passes = 10'000;
    constexpr long warm_up = 100;
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    // A record of tones that grew with the passes would be counted as memory gained.
    b.record_tones(false);
    std::string script;  // one pass: games menu and back, trapezoid and back
    for (long i = 0; i < passes; ++i) script += "162x";
    b.type(script);
    // This callback runs inside the screens' console calls on the program's
    // own stack: its frame address shows how deep that stack is.
    std::uintptr_t deepest = UINTPTR_MAX;
    std::uintptr_t entry_frame = 0;
    bool entry_frame_moved = false;
    long entries = b.visits(Screen::MainMenu);
    b.on_step = [&](Bench& bench) {
        // The stack grows towards lower addresses, so the smallest frame address seen is the
        // deepest point.
        const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        deepest = std::min(deepest, frame);
        // The sum of the visits changes when one of the three screens is entered. At that step the
        // frame address must be the same each time; screens that called one another instead of
        // returning would shift it.
        const long v = bench.visits(Screen::MainMenu) + bench.visits(Screen::GamesMenu) +
                       bench.visits(Screen::Trapezoid);
        if (v == entries) return;
        entries = v;  // the top level has just entered a screen
        if (entry_frame == 0) entry_frame = frame;
        entry_frame_moved |= frame != entry_frame;
    };
    // A pass is complete when the trapezoid has been visited n times and the main menu waits
    // again, so both readings are taken in the same state.
    auto run_to_pass = [&](long n) {
        return b.run_until(
            [&] { return b.visits(Screen::Trapezoid) >= n && b.screen() == Screen::MainMenu && b.waiting(); },
            1'000'000 * seconds);
    };
    ASSERT_TRUE(run_to_pass(warm_up));
    const std::uintptr_t deepest_early = deepest;
    const Memory early = memory();
    ASSERT_TRUE(run_to_pass(passes));
    const Memory late = memory();
    EXPECT_EQ(b.visits(Screen::GamesMenu), passes);
    // One visit before the script, then two returns in each pass: 2 * 10,000 + 1 = 20,001.
    EXPECT_EQ(b.visits(Screen::MainMenu), 2 * passes + 1);
    EXPECT_EQ(b.visits(Screen::Farewell), 0);
    EXPECT_FALSE(b.ended());
    // Without a recorded entry the next check would pass without having compared anything.
    EXPECT_NE(entry_frame, 0u);
    EXPECT_FALSE(entry_frame_moved);
    EXPECT_EQ(deepest, deepest_early) << "the stack grew by " << deepest_early - deepest << " bytes";
    std::printf("[ figures  ] passes %ld to %ld: RSS %ld -> %ld kB, peak %ld -> %ld kB\n", warm_up, passes,
                early.rss, late.rss, early.hwm, late.hwm);
    if (!heap_is_quarantined && early.rss > 0) {
        // 4096 kB over the 9,900 passes between the readings allows about 424 bytes a pass; a
        // steady leak above that fails.
        EXPECT_LT(late.rss - early.rss, 4096) << "kB of resident memory gained";
    }
}

}  // namespace
}  // namespace gz::test
