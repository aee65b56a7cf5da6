// The speaker's square waves, placed by sample count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sdl/tone_scheduler.hpp"

namespace gz::test {
namespace {

// Queues tones on a ToneScheduler, renders them into a buffer and measures the stretches of sound
// found there. A tone is a console start time, a pitch in hertz and a length, with both times in
// nanoseconds, while results are counted in samples. Tones are added before the render that should
// hold them, and the first one after silence is expected `lead()` samples into that render.
constexpr std::int64_t ms = 1'000'000;

struct Run {
    std::int64_t first;
    std::int64_t length;
    int sign_changes;
    int peak;
};

// Stretches of sound (non-zero samples) in what the scheduler renders.
std::vector<Run> render_runs(ToneScheduler& s, std::size_t samples) {
    // The last piece may be short: 48000 samples make 93 full pieces and one of 384.
    std::vector<std::int16_t> out(samples);
    // In device-sized pieces, as the callback asks for them.
    for (std::size_t at = 0; at < samples; at += 512) s.render(out.data() + at, std::min<std::size_t>(512, samples - at));
    std::vector<Run> runs;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] == 0) {
            ++i;
            continue;
        }
        Run r{static_cast<std::int64_t>(i), 0, 0, 0};
        std::size_t j = i;
        // A run ends at the first zero sample, so a zero inside a tone would split it in two. The
        // exact run counts and lengths in the tests therefore also require ramps that stay off
        // zero.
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

// Sign changes plus one is the number of half waves. For 800 Hz over 220 ms, 351 changes give 352
// halves, or 176 cycles in 0.22 s. The run must not be empty.
double pitch(const Run& r, int rate) { return (r.sign_changes + 1) / 2.0 / (static_cast<double>(r.length) / rate); }

TEST(SdlAudio, ABellToneHasItsLengthAndPitchAtEitherRate) {
    for (int rate : {44100, 48000}) {
        ToneScheduler s(rate);
        s.add({0, 800, 220 * ms});
        // Pitch 0 is a rest, which leaves no run of its own.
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

TEST(SdlAudio, TonesRampOnAndOffWithinThreeMilliseconds) {
    ToneScheduler s(48000);
    s.add({0, 1000, 100 * ms});
    std::vector<std::int16_t> out(48000);
    s.render(out.data(), out.size());
    const std::int64_t first = s.lead();
    const std::int64_t end = first + 4800;
    EXPECT_LT(std::abs(out[first]), ToneScheduler::amplitude / 20);
    EXPECT_LT(std::abs(out[end - 1]), ToneScheduler::amplitude / 20);
    EXPECT_EQ(std::abs(out[first + 144]), ToneScheduler::amplitude);  // full after 3 ms
    // The last sample is `end - 1`, so this one lies 144 samples before it, mirroring the check at
    // the start.
    EXPECT_EQ(std::abs(out[end - 145]), ToneScheduler::amplitude);
    // Absolute values hide the flips of the square wave, which come every 24 samples at 1000 Hz,
    // leaving just the rising ramp over the first 2 ms.
    for (std::int64_t i = first + 1; i < first + 96; ++i) EXPECT_LE(std::abs(out[i - 1]), std::abs(out[i]));
}

TEST(SdlAudio, ATuneKeepsItsNoteLengthsWithoutDrift) {
    // Six quarter notes at 120 a minute: 7/8 sounding, 1/8 silent.
    const std::int64_t note = 247'000'000'000LL / 480;
    const std::int64_t sounding = note * 7 / 8;
    const int rate = 44100;
    ToneScheduler s(rate);
    std::int64_t t = 5 * 1'000'000'000LL;
    for (double f : {1047.0, 1397.0, 1760.0, 1397.0, 1760.0, 1175.0}) {
        s.add({t, f, sounding});
        // Taking the rest by subtraction makes both parts add up to exactly one note despite the
        // integer division.
        s.add({t + sounding, 0, note - sounding});
        t += note;
    }
    const auto runs = render_runs(s, 4 * rate);
    ASSERT_EQ(runs.size(), 6u);
    const double freqs[] = {1047, 1397, 1760, 1397, 1760, 1175};
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // A note is 22693.125 samples. Cutting its two parts to whole samples, 19856 + 2836, would
        // lose 1.125 a note and put the sixth more than 5 samples early, outside the tolerance of
        // 1.
        const double start = static_cast<double>(s.lead()) + k * (note / 1e9) * rate;
        EXPECT_NEAR(runs[k].first, start, 1.0) << k;
        EXPECT_NEAR(runs[k].length, sounding / 1e9 * rate, 1.0) << k;
        EXPECT_NEAR(pitch(runs[k], rate), freqs[k], freqs[k] / 100) << k;
    }
}

TEST(SdlAudio, AToneAfterSilenceStartsALeadAfterWhatWasPlayedNeverInThePast) {
    ToneScheduler s(48000);
    s.add({0, 800, 10 * ms});
    render_runs(s, 48000);
    // Two seconds later on the console, after the device played a second of silence.
    s.add({2000 * ms, 800, 10 * ms});
    const auto runs = render_runs(s, 48000);
    ASSERT_EQ(runs.size(), 1u);
    // The position counts from the start of the second render: the tone does not wait out the
    // extra second by which the console's clock is ahead.
    EXPECT_EQ(runs[0].first, s.lead());
    EXPECT_EQ(runs[0].length, 480);
}

TEST(SdlAudio, OverlappingToneWaitsForThePreviousOneAndSilenceOrOddPitchesPlayNothing) {
    ToneScheduler s(48000);
    s.add({0, 800, 100 * ms});
    s.add({50 * ms, 600, 100 * ms});  // not where the first ended: placed after it
    s.add({150 * ms, 0, 100 * ms});
    s.add({250 * ms, 30000, 100 * ms});  // above what the rate can carry
    const auto runs = render_runs(s, 48000);
    ASSERT_EQ(runs.size(), 1u);
    // Both 100 ms tones sound in full, 4800 samples each, and join without a zero between them,
    // hence one run.
    EXPECT_EQ(runs[0].length, 9600);
}

}  // namespace
}  // namespace gz::test
