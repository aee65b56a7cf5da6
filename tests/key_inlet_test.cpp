// Keys into the console's queue in a real-time host: held keys and a full queue.
#include <gtest/gtest.h>

#include "console/clock.hpp"
#include "realtime/key_inlet.hpp"

namespace gz::test {
namespace {

KeyResult keys(std::vector<std::string> k, bool repeat = false) {
    KeyResult r;
    r.keys = std::move(k);
    r.repeat = repeat;
    return r;
}

TEST(KeyInlet, AutoRepeatsAreQueuedOnlyWhileTheProgramWaitsWithNothingQueued) {
    KeyInlet inlet;
    KeyQueue q;
    EXPECT_EQ(inlet.offer(keys({"8"}), q, 0).queued, 1u);
    // The first press still waits: its repeats are let go, real presses are not.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(inlet.offer(keys({"8"}, true), q, 0).queued, 0u);
    EXPECT_EQ(inlet.offer(keys({"4"}), q, 0).queued, 1u);
    EXPECT_EQ(q.pop(), "8");
    EXPECT_EQ(q.pop(), "4");
    // Taken, but the program is still busy with it: the repeat is let go.
    EXPECT_EQ(inlet.offer(keys({"8"}, true), q, 0, false).queued, 0u);
    // The program waits for a key again: the next repeat goes in.
    EXPECT_EQ(inlet.offer(keys({"8"}, true), q, 0, true).queued, 1u);
    EXPECT_EQ(q.size(), 1u);
    // A real press goes in whatever the program does.
    EXPECT_EQ(inlet.offer(keys({"8"}), q, 0, false).queued, 1u);
}

TEST(KeyInlet, AKeyThatDoesNotFitRingsTheBellOnceAtTheConsoleTime) {
    KeyInlet inlet;
    KeyQueue q;
    for (std::size_t i = 0; i < KeyQueue::capacity; ++i) {
        const KeyInlet::Taken t = inlet.offer(keys({"a"}), q, 1000);
        EXPECT_EQ(t.queued, 1u);
        EXPECT_FALSE(t.bell);
    }
    const KeyInlet::Taken full = inlet.offer(keys({"b"}), q, 5'000'000);
    EXPECT_EQ(full.queued, 0u);
    ASSERT_TRUE(full.bell);
    EXPECT_EQ(full.bell->start_ns, 5'000'000);
    EXPECT_EQ(full.bell->frequency, cost::bell_hz);
    EXPECT_EQ(full.bell->length_ns, cost::bell_tone_ns);
    // A paste of many more keys: no second bell while the first still sounds.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(inlet.offer(keys({"c"}), q, 5'000'000 + i).bell);
    EXPECT_FALSE(inlet.offer(keys({"d"}), q, 5'000'000 + cost::bell_tone_ns).bell);
    EXPECT_TRUE(inlet.offer(keys({"d"}), q, 5'000'000 + cost::bell_tone_ns + 1).bell);
    EXPECT_EQ(q.size(), KeyQueue::capacity);
    EXPECT_EQ(q.pop(), "a");
    EXPECT_EQ(q.dropped(), 103u);
}

TEST(KeyInlet, NoExtraBellOverTheConsolesOwnSound) {
    KeyInlet inlet;
    KeyQueue q;
    for (std::size_t i = 0; i < KeyQueue::capacity; ++i) inlet.offer(keys({"a"}), q, 0);
    inlet.speaker(Tone{1'000'000, 523.0, 100'000'000});
    EXPECT_FALSE(inlet.offer(keys({"b"}), q, 50'000'000).bell);
    // At its end the console waits the tone out in real time: still sounding.
    EXPECT_FALSE(inlet.offer(keys({"b"}), q, 101'000'000).bell);
    EXPECT_TRUE(inlet.offer(keys({"b"}), q, 101'000'001).bell);
}

}  // namespace
}  // namespace gz::test
