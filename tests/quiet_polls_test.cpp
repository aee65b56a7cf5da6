// Polls and other console calls that pass the clock on without the host's
// sync, when the host says it has nothing to do at them.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/host.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = 1'000'000;

class CountingHost : public Host {
public:
    void sync(Console&) override { ++syncs; }
    void sound(const Tone&) override {}
    void ended(Console&) override {}
    int syncs = 0;
};

struct Quiet {
    CountingHost host;
    Console con{host};
    bool waits = false;
    // Polls n times; how many of them called the host.
    int polls(int n) {
        const int before = host.syncs;
        for (int i = 0; i < n; ++i) EXPECT_EQ(con.poll_key(), "");
        return host.syncs - before;
    }
};

// Granted after an empty poll, the quiet polls pass without the host, one
// tick each, and still count as polls that found nothing.
TEST(QuietPolls, PassWithoutTheHostOneTickEach) {
    Quiet q;
    EXPECT_EQ(q.polls(1), 1);
    q.con.pass_quiet_polls(3, q.waits);
    const std::int64_t t = q.con.clock().now_ns();
    EXPECT_EQ(q.polls(5), 2);
    EXPECT_EQ(q.con.clock().now_ns() - t, 5 * cost::tick_ns);
    EXPECT_EQ(q.con.idle_polls(), 6);
    EXPECT_EQ(q.con.polls(), 6u);
    EXPECT_EQ(q.con.host_polls(), 3u);
}

// Each of these ends the quiet polls at once: the next poll calls the host.
TEST(QuietPolls, EndAtAKeyAFlagAnyOtherCallOrAFirstPoll) {
    struct Case {
        const char* what;
        void (*between)(Quiet&);
    };
    const Case cases[] = {
        {"a key waits", [](Quiet& q) { q.con.keys().push("a"); }},
        {"the flag turns true", [](Quiet& q) { q.waits = true; }},
        {"a console call", [](Quiet& q) { q.con.locate(2, 2); }},
        {"a pause", [](Quiet& q) { q.con.pause(1); }},
    };
    for (const Case& c : cases) {
        Quiet q;
        q.polls(1);
        q.con.pass_quiet_polls(10, q.waits);
        c.between(q);
        const int before = q.host.syncs;
        q.con.poll_key();
        EXPECT_EQ(q.host.syncs - before, 1) << c.what;
    }
    // Granted with no empty poll before it: the first poll is not quiet.
    Quiet q;
    q.con.keys().push("a");
    q.con.pass_quiet_polls(10, q.waits);
    EXPECT_EQ(q.con.poll_key(), "a");
    EXPECT_EQ(q.polls(1), 1);
}

// Other calls pass the clock on without the host while it stays before the
// given time; polls always call it.
TEST(QuietPolls, QuietTimeSparesOtherCallsButNotPolls) {
    Quiet q;
    q.con.pass_quiet_time(10 * ms);
    q.con.pause(10);  // 2 ms
    q.con.pause(10);  // 4 ms
    EXPECT_EQ(q.host.syncs, 0);
    EXPECT_EQ(q.polls(1), 1);
    q.con.pause(30);  // 10.2 ms: at or past the time
    EXPECT_EQ(q.host.syncs, 2);
    EXPECT_EQ(q.con.clock().now_ns(), 10 * ms + cost::tick_ns);
}

}  // namespace
}  // namespace gz::test
