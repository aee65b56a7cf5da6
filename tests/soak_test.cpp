// The whole program under a random key storm: it never crashes, reaches every
// screen and every ending, keeps its memory flat, and ends only after "cheese".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/soak_storm.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define GZ_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GZ_SOAK_ASAN 1
#endif
#endif
#ifdef GZ_SOAK_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace gz::test {
namespace {

// A figure from /proc/self/status, in kB ("VmHWM", "VmRSS").
long status_kb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Bytes of heap handed out and not yet given back, whatever the allocator
// keeps for itself: what a leak adds to.
#ifdef GZ_SOAK_ASAN
constexpr bool heap_is_quarantined = true;  // freed blocks are held back: the peak climbs
std::size_t heap_in_use() { return __sanitizer_get_current_allocated_bytes(); }
#else
constexpr bool heap_is_quarantined = false;
std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
#endif

// The heap's sway between samples of one storm (which screen is up, which
// buffers are held), well below what a few bytes lost per key would add.
constexpr std::size_t heap_room = 64 * 1024;

long keys_from_env(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

void report_speed(const char* what, const Storm& storm, const Bench& b, std::chrono::steady_clock::duration took) {
    const double real = std::chrono::duration<double>(took).count();
    std::printf("[ soak     ] %s: %ld keys in %.1f s real, %.0f s console: %.0f keys/s, %.0f console s per real s\n",
                what, storm.keys(), real, b.now() / 1e9, storm.keys() / real, b.now() / 1e9 / real);
}

void report_tour(const Storm& storm, const Bench& b) {
    std::printf("[ soak     ] visits:");
    for (int s = 0; s < screen_count; ++s) std::printf(" %s %ld", screen_name(Screen(s)), b.visits(Screen(s)));
    std::printf("\n[ soak     ] endings:");
    for (int e = 0; e < ending_count; ++e) std::printf(" %s %ld", ending_name(Ending(e)), storm.ending(Ending(e)));
    std::printf("\n");
}

// Every screen was reached many times (the farewell once, at the end), every
// ending of every game too, and the program ended on the word.
void expect_full_tour(const Storm& storm, const Bench& b, long at_least) {
    report_tour(storm, b);
    EXPECT_FALSE(storm.ended_early());
    EXPECT_TRUE(b.ended());
    EXPECT_EQ(b.visits(Screen::Title), 1);
    EXPECT_EQ(b.visits(Screen::Farewell), 1);
    for (int s = 0; s < screen_count; ++s) {
        if (Screen(s) == Screen::Title || Screen(s) == Screen::Farewell) continue;
        EXPECT_GE(b.visits(Screen(s)), at_least) << screen_name(Screen(s));
    }
    for (int e = 0; e < ending_count; ++e) EXPECT_GE(storm.ending(Ending(e)), at_least) << ending_name(Ending(e));
}

TEST(Soak, KeyStormReachesEveryScreenAndEndsOnlyAfterCheese) {
    const long total = keys_from_env("GIZZARD_SOAK_KEYS", 100'000);
    Bench b;
    Storm storm(b, 1);
    const auto start = std::chrono::steady_clock::now();
    storm.wander(total - 1000);
    storm.finish(total);
    report_speed("storm", storm, b, std::chrono::steady_clock::now() - start);
    EXPECT_EQ(storm.keys(), total);
    expect_full_tour(storm, b, total / 10'000);
}

// A long storm; memory stays flat from its first tenth to its end. The heap
// is sampled after every tenth of the keys and never rises far above the
// first sample; the peak of the whole process is reported beside it.
// GIZZARD_SOAK_MEMORY_KEYS makes it longer: tests/soak_million.sh.
TEST(Soak, LongStormKeepsMemoryFlat) {
    const long total = keys_from_env("GIZZARD_SOAK_MEMORY_KEYS", 200'000);
    Bench b;
    Storm storm(b, 2);
    const auto start = std::chrono::steady_clock::now();
    storm.wander(total / 10);
    const std::size_t heap_early = heap_in_use();
    const long peak_early = status_kb("VmHWM"), rss_early = status_kb("VmRSS");
    std::size_t heap_most = heap_early;
    for (int tenth = 2; tenth <= 10; ++tenth) {
        storm.wander(tenth < 10 ? total * tenth / 10 : total - 1000);
        heap_most = std::max(heap_most, heap_in_use());
    }
    storm.finish(total);
    heap_most = std::max(heap_most, heap_in_use());
    const long peak_late = status_kb("VmHWM"), rss_late = status_kb("VmRSS");
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ soak     ] memory: %ld keys in %.1f s real (%.0f keys/s, %.0f s console); heap %zu B after %ld "
                "keys, at most %zu B later (%+ld B); peak %ld kB, %ld kB; resident %ld kB, %ld kB\n",
                storm.keys(), real, storm.keys() / real, b.now() / 1e9, heap_early, total / 10, heap_most,
                static_cast<long>(heap_most - heap_early), peak_early, peak_late, rss_early, rss_late);
    EXPECT_EQ(storm.keys(), total);
    EXPECT_LT(heap_most - heap_early, heap_room) << "bytes of heap gained";
    if (!heap_is_quarantined) {
        EXPECT_LT(peak_late - peak_early, 1024) << "kB of peak memory gained";
    }
    expect_full_tour(storm, b, total / 10'000);
}

}  // namespace
}  // namespace gz::test
