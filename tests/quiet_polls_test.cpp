// Polls and other console calls that pass the clock on without the host's
// sync, when the host says it has nothing to do at them, and waits for a key
// whose empty polls the host lets pass at once.
#include <gtest/gtest.h>

#include <utility>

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

// A host that, once the program waits, lets `answer` polls pass, and puts a
// key in the queue at the next sync.
class IdleHost : public Host {
public:
    explicit IdleHost(long a) : answer(a) {}
    void sync(Console& con) override {
        ++syncs;
        if (idles == 0 || keyed) return;
        at_key = {con.idle_polls(), con.waiting_for_key()};
        con.keys().push("k");
        keyed = true;
    }
    void sound(const Tone&) override {}
    void ended(Console&) override {}
    long idle(Console& con) override {
        ++idles;
        idle_polls_asked = con.idle_polls();
        return answer;
    }
    long answer;
    int syncs = 0;
    int idles = 0;
    long idle_polls_asked = 0;
    bool keyed = false;
    std::pair<long, bool> at_key{};
};

// The host is asked once the program has polled an empty queue long enough;
// the polls it lets pass count as empty polls, one tick each, without syncs.
TEST(WaitKey, CountsThePollsTheHostLetsPassAsEmptyPolls) {
    for (const long passed : {0L, 1L, 1000L, 5'000'000L}) {
        IdleHost host(passed);
        Console con(host);
        EXPECT_EQ(con.wait_key(), "k") << passed;
        EXPECT_EQ(host.idles, 1) << passed;
        EXPECT_EQ(host.idle_polls_asked, Console::waiting_polls) << passed;
        // At the key's poll the program still counts as waiting, the passed polls included.
        EXPECT_EQ(host.at_key, std::make_pair(Console::waiting_polls + passed, true)) << passed;
        const long polls = Console::waiting_polls + passed + 1;
        EXPECT_EQ(con.clock().now_ns(), polls * cost::tick_ns) << passed;
        EXPECT_EQ(con.polls(), static_cast<std::uint64_t>(polls)) << passed;
        EXPECT_EQ(host.syncs, Console::waiting_polls + 1) << passed;
        EXPECT_EQ(con.host_polls(), static_cast<std::uint64_t>(host.syncs)) << passed;
        EXPECT_EQ(con.idle_polls(), 0) << passed;
    }
}

// A key already queued, or one that comes before the program counts as
// waiting, is taken without asking the host.
TEST(WaitKey, AKeyBeforeTheWaitAsksNothing) {
    IdleHost host(1000);
    Console con(host);
    con.keys().push("a");
    EXPECT_EQ(con.wait_key(), "a");
    EXPECT_EQ(host.idles, 0);
    EXPECT_EQ(con.polls(), 1u);
}

}  // namespace
}  // namespace gz::test
