// The page's speaker timeline: console tones placed on the audio clock,
// chained end to start within a tune, never over one another.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "web/tone_timeline.hpp"

namespace gz {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr double lead = ToneTimeline::lead_s;

TEST(WebTones, TuneSentAtOnceChainsEndToStartFromOneLead) {
    // Notes and a silence with future starts, all handed over at console time 0.
    ToneTimeline t;
    const auto a = t.place({0, 440, 100 * ms}, 0, 5.0);
    const auto rest = t.place({100 * ms, 0, 50 * ms}, 0, 5.0);
    const auto b = t.place({150 * ms, 880, 100 * ms}, 0, 5.0);
    ASSERT_TRUE(a && rest && b);
    EXPECT_DOUBLE_EQ(a->start_s, 5.0 + lead);
    EXPECT_DOUBLE_EQ(a->length_s, 0.1);
    EXPECT_DOUBLE_EQ(rest->start_s, a->start_s + 0.1);
    EXPECT_DOUBLE_EQ(b->start_s, rest->start_s + 0.05);
    EXPECT_DOUBLE_EQ(t.end_s(), b->start_s + 0.1);
}

TEST(WebTones, ChainFollowsTheAudioClockNotTheConsoleMapping) {
    // The audio clock ran a little late against real time: the chain holds.
    ToneTimeline t;
    t.place({1000 * ms, 800, 220 * ms}, 1000 * ms, 2.0);
    const auto gap = t.place({1220 * ms, 0, 30 * ms}, 1220 * ms, 2.01);
    const auto next = t.place({1250 * ms, 800, 220 * ms}, 1250 * ms, 2.02);
    EXPECT_DOUBLE_EQ(gap->start_s, 2.0 + lead + 0.22);
    EXPECT_DOUBLE_EQ(next->start_s, 2.0 + lead + 0.25);
}

TEST(WebTones, ToneThatDoesNotFollowStartsALeadFromNow) {
    struct Case {
        const char* what;
        Tone tone;
        std::int64_t console_now;
        double audio_now;
        double start;
    };
    // Each after one tone placed a lead after 1.0, for 100 ms (console 0 to 100 ms).
    const Case cases[] = {
        {"a gap on the console clock", {300 * ms, 440, 10 * ms}, 300 * ms, 1.5, 1.5 + lead},
        {"a start ahead of the console's present", {500 * ms, 440, 10 * ms}, 300 * ms, 1.5, 1.5 + lead + 0.2},
        {"a chain whose end the audio clock has passed", {100 * ms, 440, 10 * ms}, 100 * ms, 1.2, 1.2 + lead},
        {"never over the tone still sounding", {40 * ms, 440, 10 * ms}, 40 * ms, 1.05, 1.0 + lead + 0.1},
    };
    for (const Case& c : cases) {
        ToneTimeline t;
        t.place({0, 440, 100 * ms}, 0, 1.0);
        const auto placed = t.place(c.tone, c.console_now, c.audio_now);
        ASSERT_TRUE(placed) << c.what;
        EXPECT_NEAR(placed->start_s, c.start, 1e-12) << c.what;
    }
}

TEST(WebTones, BurstStaysChainedThroughRenderStepsAndLateHandOvers) {
    // The audio clock reads what the page's audio has rendered: it moves in
    // steps of one render buffer (1024 frames at 44.1 kHz). Six beeps of
    // 220 ms and a 30 ms gap, each handed over at its console time plus a
    // lateness of the page's thread, up to 20 ms, never on the first.
    constexpr double step = 1024.0 / 44100;
    for (double phase = 0; phase < step; phase += step / 8) {
        for (std::int64_t late_ms : {0, 5, 10, 20}) {
            ToneTimeline t;
            std::optional<PlacedTone> first;
            for (int k = 0; k < 6; ++k) {
                const std::int64_t at = k * 250 * ms;
                const double real_s = 10.0 + static_cast<double>(at + (k ? late_ms * ms : 0)) / 1e9;
                const double audio_now = std::floor((real_s + phase) / step) * step;
                const auto beep = t.place({at, 800, 220 * ms}, at, audio_now);
                t.place({at + 220 * ms, 0, 30 * ms}, at, audio_now);
                ASSERT_TRUE(beep);
                if (!first) first = beep;
                EXPECT_NEAR(beep->start_s, first->start_s + k * 0.25, 1e-9)
                    << "beep " << k << ", phase " << phase << ", " << late_ms << " ms late";
            }
        }
    }
}

TEST(WebTones, EmptyToneIsNotPlaced) {
    ToneTimeline t;
    EXPECT_FALSE(t.place({0, 440, 0}, 0, 1.0));
    const auto first = t.place({0, 440, 10 * ms}, 0, 1.0);
    EXPECT_DOUBLE_EQ(first->start_s, 1.0 + lead);
}

}  // namespace
}  // namespace gz
