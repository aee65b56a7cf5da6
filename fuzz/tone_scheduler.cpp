// Fuzz target: random tones, each followed by a silence, fed to the window's
// tone scheduler between renders of random sizes. Every sample stays within
// the amplitude, every tone sounds for its length to within a sample, the
// tones sound in order and the queue drains.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "realtime/tone_scheduler.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "tone_scheduler: %s\n", what);
    std::abort();
}

constexpr int rates[] = {8000, 22050, 44100, 48000};
constexpr std::int64_t ms = 1'000'000;

// The samples, cut into runs of sound (non-zero samples) between silences.
struct Listener {
    std::vector<long> runs;
    long current = 0;
    // Left out of coverage tracing, which would cost a call per sample; kept
    // out of line, as inlined into its traced caller it would be traced.
    __attribute__((no_sanitize("coverage"), noinline)) void hear(const std::vector<std::int16_t>& samples) {
        for (std::int16_t s : samples) {
            check(std::abs(s) <= gz::ToneScheduler::amplitude, "sample out of range");
            if (s != 0) {
                ++current;
            } else if (current > 0) {
                runs.push_back(current);
                current = 0;
            }
        }
    }
};

}  // namespace

// Byte 0 picks the rate; then five bytes per tone: how many samples to render
// first and whether the tone follows the last on the clock, the frequency (two
// bytes), the length (two bytes).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int rate = rates[data[0] % 4];
    gz::ToneScheduler scheduler(rate);
    Listener ear;
    std::vector<std::int16_t> buffer;
    auto render = [&](std::size_t n) {
        buffer.assign(n, 1);
        scheduler.render(buffer.data(), n);
        ear.hear(buffer);
    };
    std::vector<double> expected;  // the sounding tones' lengths in samples
    std::int64_t clock = 0;
    for (std::size_t i = 1; i + 5 <= size; i += 5) {
        const std::uint8_t flags = data[i];
        render(static_cast<std::size_t>(flags >> 1) * 97);
        if (flags & 1) clock += (data[i + 3] % 64) * ms;  // a gap on the clock
        const double frequency = (data[i + 1] << 8 | data[i + 2]) / 4.0;
        const std::int64_t length = (1 + (data[i + 3] << 8 | data[i + 4]) % 250) * ms;
        scheduler.add({clock, frequency, length});
        clock += length;
        scheduler.add({clock, 0, (1 + flags % 8) * ms});
        clock += (1 + flags % 8) * ms;
        if (frequency > 0 && frequency < rate / 2.0) expected.push_back(static_cast<double>(length) * rate / 1e9);
    }
    // All of the clock's time, and a lead for each tone that may have been
    // placed afresh, drains the queue.
    const double due = static_cast<double>(clock) * rate / 1e9 + (expected.size() + 1.0) * 2 * (scheduler.lead() + 2);
    for (double done = 0; !scheduler.idle() && done <= due; done += 4096) render(4096);
    check(scheduler.idle(), "tones left after all their time was rendered");
    render(1);
    check(ear.current == 0, "sound at the end");
    // Silences between sounding tones may be zero wide only where a tone that
    // sounds is dropped, which never happens: each run is one tone.
    check(ear.runs.size() == expected.size(), "a tone lost, split or merged");
    for (std::size_t k = 0; k < expected.size() && k < ear.runs.size(); ++k)
        check(std::abs(static_cast<double>(ear.runs[k]) - expected[k]) <= 1.0, "a tone's length changed");
    return 0;
}
