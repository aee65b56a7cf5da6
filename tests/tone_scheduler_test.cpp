// The speaker's square waves, placed by sample count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "realtime/tone_scheduler.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = 1'000'000;

struct Run {
    std::int64_t first;
    std::int64_t length;
    int sign_changes;
    int peak;
};

// Stretches of sound (non-zero samples).
std::vector<Run> runs_of(std::span<const std::int16_t> out) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] == 0) {
            ++i;
            continue;
        }
        Run r{static_cast<std::int64_t>(i), 0, 0, 0};
        std::size_t j = i;
        for (; j < out.size() && out[j] != 0; ++j) {
            if (j > i && (out[j] > 0) != (out[j - 1] > 0)) ++r.sign_changes;
            r.peak = std::max(r.peak, std::abs(int{out[j]}));
        }
        r.length = static_cast<std::int64_t>(j - i);
        runs.push_back(r);
        i = j;
    }
    return runs;
}

// Stretches of sound in what the scheduler renders next.
std::vector<Run> render_runs(ToneScheduler& s, std::size_t samples) {
    std::vector<std::int16_t> out(samples);
    // In device-sized pieces, as the callback asks for them.
    for (std::size_t at = 0; at < samples; at += 512) s.render(out.data() + at, std::min<std::size_t>(512, samples - at));
    return runs_of(out);
}

double pitch(const Run& r, int rate) { return (r.sign_changes + 1) / 2.0 / (static_cast<double>(r.length) / rate); }

TEST(ToneScheduler, ABellToneHasItsLengthAndPitchAtEitherRate) {
    for (int rate : {44100, 48000}) {
        ToneScheduler s(rate);
        s.add({0, 800, 220 * ms});
        s.add({220 * ms, 0, 30 * ms});
        const auto runs = render_runs(s, static_cast<std::size_t>(rate));
        ASSERT_EQ(runs.size(), 1u) << rate;
        EXPECT_EQ(runs[0].first, s.lead()) << rate;
        EXPECT_EQ(runs[0].length, rate * 220 / 1000) << rate;
        EXPECT_NEAR(pitch(runs[0], rate), 800, 8) << rate;
        EXPECT_EQ(runs[0].peak, ToneScheduler::amplitude);
        EXPECT_TRUE(s.idle());
    }
}

TEST(ToneScheduler, TonesRampOnAndOffWithinThreeMilliseconds) {
    ToneScheduler s(48000);
    s.add({0, 1000, 100 * ms});
    std::vector<std::int16_t> out(48000);
    s.render(out.data(), out.size());
    const std::int64_t first = s.lead();
    const std::int64_t end = first + 4800;
    EXPECT_LT(std::abs(out[first]), ToneScheduler::amplitude / 20);
    EXPECT_LT(std::abs(out[end - 1]), ToneScheduler::amplitude / 20);
    EXPECT_EQ(std::abs(out[first + 144]), ToneScheduler::amplitude);  // full after 3 ms
    EXPECT_EQ(std::abs(out[end - 145]), ToneScheduler::amplitude);
    for (std::int64_t i = first + 1; i < first + 96; ++i) EXPECT_LE(std::abs(out[i - 1]), std::abs(out[i]));
}

TEST(ToneScheduler, ATuneKeepsItsNoteLengthsWithoutDrift) {
    // Six quarter notes at 120 a minute: 7/8 sounding, 1/8 silent.
    const std::int64_t note = 247'000'000'000LL / 480;
    const std::int64_t sounding = note * 7 / 8;
    const int rate = 44100;
    ToneScheduler s(rate);
    std::int64_t t = 5 * 1'000'000'000LL;
    for (double f : {1047.0, 1397.0, 1760.0, 1397.0, 1760.0, 1175.0}) {
        s.add({t, f, sounding});
        s.add({t + sounding, 0, note - sounding});
        t += note;
    }
    const auto runs = render_runs(s, 4 * rate);
    ASSERT_EQ(runs.size(), 6u);
    const double freqs[] = {1047, 1397, 1760, 1397, 1760, 1175};
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const double start = static_cast<double>(s.lead()) + k * (note / 1e9) * rate;
        EXPECT_NEAR(runs[k].first, start, 1.0) << k;
        EXPECT_NEAR(runs[k].length, sounding / 1e9 * rate, 1.0) << k;
        EXPECT_NEAR(pitch(runs[k], rate), freqs[k], freqs[k] / 100) << k;
    }
}

TEST(ToneScheduler, AToneAfterSilenceStartsALeadAfterTheSampleTheDevicePlaysNeverInThePast) {
    for (const std::int64_t moved : {0, 300, 5000}) {
        ToneScheduler s(48000, 512);
        EXPECT_EQ(s.lead(), 512 + 1200);  // one buffer and 25 ms
        s.add({0, 800, 10 * ms});
        render_runs(s, 94 * 512);
        // Two seconds later on the console, after the device played a second of silence
        // in pieces of 512: it plays the first sample of the last piece, or a later one.
        s.device_at(94 * 512 - 512 + moved);
        s.add({2000 * ms, 800, 10 * ms});
        const auto runs = render_runs(s, 48000);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].first, s.lead() - 512 + std::min<std::int64_t>(moved, 512)) << moved;
        EXPECT_EQ(runs[0].length, 480);
    }
}

TEST(ToneScheduler, TheLeadIsABufferAndAMarginOf25MsOrAQuarterBufferWhicheverIsLonger) {
    const struct {
        int rate;
        int buffer;
        std::int64_t lead;
    } cases[] = {
        {48000, 0, 1200},          {44100, 0, 1103},           {48000, 512, 512 + 1200},
        {48000, 2048, 2048 + 1200}, {48000, 4096, 4096 + 1200}, {48000, 8192, 8192 + 2048},
        {48000, 16384, 16384 + 4096},
    };
    for (const auto& c : cases) EXPECT_EQ(ToneScheduler(c.rate, c.buffer).lead(), c.lead) << c.rate << " " << c.buffer;
}

// A device that stopped for a while skips what it missed: the tones go on
// from there in their places, and what lies wholly before is gone.
TEST(ToneScheduler, SkippedSamplesAreNeverRenderedAndTheToneGoesOnWhereItWasDue) {
    const int rate = 48000;
    ToneScheduler s(rate, 512);
    s.add({0, 800, 100 * ms});
    s.add({100 * ms, 600, 100 * ms});
    s.add({200 * ms, 0, 100 * ms});
    std::vector<std::int16_t> out(static_cast<std::size_t>(s.lead() + 2400));
    s.render(out.data(), out.size());  // silence, then the first 50 ms of the first tone
    const std::int64_t missed = s.played() + 4800;  // 50 ms into the second tone
    s.skip_to(missed);
    EXPECT_EQ(s.played(), missed);
    s.skip_to(missed - 100);  // never back
    EXPECT_EQ(s.played(), missed);
    ASSERT_TRUE(s.console_reached());
    // The console stands a lead past where the second tone had got to.
    EXPECT_NEAR(static_cast<double>(*s.console_reached()), 150e6 + s.lead() * 1e9 / rate, 1e3);
    const auto runs = render_runs(s, static_cast<std::size_t>(rate));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0);  // at once, the second tone's last 50 ms
    EXPECT_EQ(runs[0].length, 2400);
    EXPECT_NEAR(pitch(runs[0], rate), 600, 12);
    EXPECT_TRUE(s.idle());
}

TEST(ToneScheduler, AToneThatStartsWhereThePreviousEndedFollowsItBySampleCountWhateverTheDeviceHasTaken) {
    const int rate = 48000;
    ToneScheduler s(rate, 2048);
    s.add({0, 800, 220 * ms});
    s.add({220 * ms, 0, 30 * ms});
    std::vector<std::int16_t> out(2048);
    // The device takes the bell, and the gap up to 21 ms before its end.
    for (int i = 0; i < 7; ++i) s.render(out.data(), out.size());
    s.add({250 * ms, 800, 220 * ms});  // right after the gap, by sample count
    const auto on_time = render_runs(s, rate);
    ASSERT_EQ(on_time.size(), 1u);
    EXPECT_EQ(on_time[0].first + 7 * 2048, s.lead() + 250 * rate / 1000);
    EXPECT_EQ(on_time[0].length, 220 * rate / 1000);
    // The device has taken the place of the next gap already: it starts at
    // once, and what follows it is again back to back.
    s.add({470 * ms, 0, 30 * ms});
    s.add({500 * ms, 800, 220 * ms});
    s.add({720 * ms, 0, 30 * ms});
    s.add({750 * ms, 600, 220 * ms});
    const auto late = render_runs(s, rate);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].first, 30 * rate / 1000);
    EXPECT_EQ(late[1].first, late[0].first + 250 * rate / 1000);
}

// A console paced by console_reached hands over each bell of a run when its
// clock gets there, one bell at a time; the device takes a buffer at a time.
TEST(ToneScheduler, BellsHandedOverAsAPacedConsoleReachesThemFollowOneAnotherBackToBack) {
    const int rate = 48000;
    const std::int64_t bell = 220 * ms, gap = 30 * ms;
    for (const int buffer : {512, 1024, 2048, 4096}) {
        ToneScheduler s(rate, buffer);
        std::vector<std::int16_t> out(static_cast<std::size_t>(rate) * 4);
        std::int64_t console = 3 * 1'000'000'000LL;
        int bells = 0;
        std::size_t at = 0;
        while (at + static_cast<std::size_t>(buffer) <= out.size()) {
            // Between two callbacks the device plays through its buffer; the
            // console looks at the device's position four times.
            for (int look = 0; look < 4; ++look) {
                s.device_at(s.played() - buffer + look * buffer / 4);
                const std::optional<std::int64_t> reached = s.console_reached();
                // No sound reported: the console goes on by the wall clock.
                if (bells < 10 && (!reached || *reached >= console)) {
                    s.add({console, 800, bell});
                    s.add({console + bell, 0, gap});
                    console += bell + gap;
                    ++bells;
                }
            }
            s.render(out.data() + at, static_cast<std::size_t>(buffer));
            at += static_cast<std::size_t>(buffer);
        }
        const auto runs = runs_of(std::span(out).first(at));
        ASSERT_EQ(runs.size(), 10u) << buffer;
        for (std::size_t k = 1; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].first - runs[k - 1].first, rate / 4) << buffer << " bell " << k;
            EXPECT_EQ(runs[k].length, rate * 220 / 1000) << buffer << " bell " << k;
        }
    }
}

TEST(ToneScheduler, TheConsoleTimeReachedRunsWithTheDeviceFromTheFirstToneToTheLast) {
    const int rate = 48000;
    ToneScheduler s(rate, 2048);
    EXPECT_FALSE(s.console_reached());
    const std::int64_t start = 7 * 1'000'000'000LL;
    s.add({start, 1047, 450 * ms});
    s.add({start + 450 * ms, 0, 64 * ms});
    // Where the console stands as it hands the tone over: no jump.
    ASSERT_TRUE(s.console_reached());
    EXPECT_EQ(*s.console_reached(), start);
    std::vector<std::int16_t> out(4800);
    s.render(out.data(), out.size());
    s.device_at(s.played());
    EXPECT_NEAR(static_cast<double>(*s.console_reached() - start), 100.0 * ms, 1e4);
    // The device's clock, not the wall clock: a device that takes more samples is further on.
    s.render(out.data(), out.size());
    s.device_at(s.played());
    EXPECT_NEAR(static_cast<double>(*s.console_reached() - start), 200.0 * ms, 1e4);
    while (s.console_reached()) s.render(out.data(), 100);
    // Nothing more is told once the device has reached the end, one lead ahead.
    EXPECT_GE(s.played() - 100 + s.lead(), s.lead() + (514 * rate) / 1000);
    EXPECT_LE(s.played() - 100 + s.lead(), s.lead() + (514 * rate) / 1000 + 100);
}

TEST(ToneScheduler, MutedTonesKeepTheirPlacesAndTimeButRenderSilence) {
    const int rate = 48000;
    ToneScheduler s(rate);
    s.add({0, 800, 200 * ms});
    std::vector<std::int16_t> out(static_cast<std::size_t>(rate));
    s.render(out.data(), static_cast<std::size_t>(s.lead() + rate / 10));  // 100 ms of the tone
    s.mute(true);
    EXPECT_TRUE(s.muted());
    ASSERT_TRUE(s.console_reached());
    s.render(out.data(), static_cast<std::size_t>(rate / 20));
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + rate / 20, [](std::int16_t v) { return v == 0; }));
    s.mute(false);
    const auto runs = render_runs(s, static_cast<std::size_t>(rate));
    ASSERT_EQ(runs.size(), 1u);  // the last 50 ms, where they belong
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].length, rate / 20);
}

TEST(ToneScheduler, OverlappingToneWaitsForThePreviousOneAndSilenceOrOddPitchesPlayNothing) {
    ToneScheduler s(48000);
    s.add({0, 800, 100 * ms});
    s.add({50 * ms, 600, 100 * ms});  // not where the first ended: placed after it
    s.add({150 * ms, 0, 100 * ms});
    s.add({250 * ms, 30000, 100 * ms});  // above what the rate can carry
    const auto runs = render_runs(s, 48000);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].length, 9600);
}

}  // namespace
}  // namespace gz::test
