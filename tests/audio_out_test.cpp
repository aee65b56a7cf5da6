// The sound device: its clock from its callbacks, a console paced by it, and
// how the device opens, fails and closes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "realtime/pacer.hpp"
#include "sdl/audio_out.hpp"

namespace gz::test {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr int rate = 48000;
constexpr int frames = 2048;
// The time `samples` take at 48 kHz, rounded up to a whole nanosecond.
constexpr std::int64_t ns_of(std::int64_t samples) { return (samples * 1'000'000'000LL + rate - 1) / rate; }
// One buffer: 42.667 ms.
constexpr std::int64_t buffer_ns = ns_of(frames);

TEST(DeviceClock, PlaysABufferFromWhenItIsTakenHoldsAtItsEndAndOnceStoppedGoesOnByTheWallClock) {
    DeviceClock clock(rate, frames);
    EXPECT_EQ(clock.at(5 * ms), 0);
    const std::int64_t taken = 1000 * ms;
    clock.took(taken, 10 * frames, frames);  // samples 18432 to 20479
    const struct {
        std::int64_t after_ns;
        std::int64_t sample;
    } cases[] = {
        {0, 18432},
        {ns_of(1024), 18432 + 1024},
        {buffer_ns, 20480},
        {100 * ms, 20480},  // late for the next buffer: held
        {200 * ms, 20480},  // the last moment it may still come
        {250 * ms, 18432 + 12000},  // stopped: on from the buffer's start by the wall clock
        {1250 * ms, 18432 + 60000},
        {-5 * ms, 18432},
    };
    for (const auto& c : cases) EXPECT_EQ(clock.at(taken + c.after_ns), c.sample) << c.after_ns;
}

TEST(DeviceClock, CountsAsStoppedAfterFourBuffersOrAFifthOfASecondWhicheverIsLonger) {
    const struct {
        int rate;
        int frames;
        std::int64_t stall_ns;
    } cases[] = {
        {48000, 2048, 200 * ms},
        {44100, 256, 200 * ms},
        {48000, 16384, 1'365'333'333},
        {22050, 8192, 1'486'077'097},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceClock(c.rate, c.frames).stall_ns(), c.stall_ns) << c.frames;
}

TEST(Playback, PlaysOnceTheDeviceAsksForItsSecondBuffer) {
    Playback p(rate, frames);
    std::vector<std::int16_t> out(frames);
    EXPECT_FALSE(p.playing());
    p.render(0, out.data(), out.size());
    EXPECT_FALSE(p.playing());  // the first buffer is taken at once, playing or not
    p.render(1900 * ms, out.data(), out.size());
    EXPECT_TRUE(p.playing());
}

// When a device's callbacks come (real ns), buffer by buffer.
std::vector<std::int64_t> callbacks(std::int64_t from, std::int64_t until, std::int64_t every = buffer_ns) {
    std::vector<std::int64_t> at;
    for (std::int64_t k = 0; from + k * every < until; ++k) at.push_back(from + k * every);
    return at;
}

std::vector<std::int64_t> operator+(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Rung {
    std::int64_t real_ns = -1;  // from the first bell to the end of the last; -1: never got there
    std::vector<std::int16_t> samples;  // what the device played, buffer after buffer
};

// A console paced as the real-time loop paces it (it follows the device's
// clock at each millisecond of its own, and waits once 2 ms ahead) rings the
// farewell's 18 bells from real time `start`; the device plays on to 20 s.
Rung eighteen_bells(const std::vector<std::int64_t>& device, std::int64_t start, int buffer = frames) {
    Playback p(rate, buffer);
    Pacer pacer;
    Rung rung;
    std::size_t next = 0;
    std::int64_t console = 0;
    std::int64_t bell_end = 0;
    int bells = 0;
    pacer.rebase(console, start);
    for (std::int64_t real = 0; real < 20'000 * ms; real += ms / 4) {
        for (; next < device.size() && device[next] <= real; ++next) {
            std::vector<std::int16_t> out(static_cast<std::size_t>(buffer));
            p.render(device[next], out.data(), out.size());
            rung.samples.insert(rung.samples.end(), out.begin(), out.end());
        }
        if (real < start || rung.real_ns >= 0) continue;
        for (;;) {
            if (const std::optional<std::int64_t> at = p.console_reached(real)) pacer.device_reached(*at, real);
            if (pacer.wait_needed(console, real, false) > 0) break;
            if (console == bell_end) {
                if (bells == 18) {
                    rung.real_ns = real - start;
                    break;
                }
                p.add(real, {console, 800, 220 * ms});
                p.add(real, {console + 220 * ms, 0, 30 * ms});
                bell_end = console + 250 * ms;
                ++bells;
            }
            console += ms;
        }
    }
    return rung;
}

struct Sounding {
    std::size_t first;
    std::size_t length;
};

std::vector<Sounding> runs_of(const std::vector<std::int16_t>& samples) {
    std::vector<Sounding> runs;
    for (std::size_t i = 0; i < samples.size();) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < samples.size() && samples[j] != 0) ++j;
        runs.push_back({i, j - i});
        i = j;
    }
    return runs;
}

// Bells in a row as the device played them: each whole one 220 ms long and
// 250 ms after the one before, except where `breaks` (the device missed
// samples) cut or moved one.
void expect_bells(const std::vector<Sounding>& runs, int breaks, const std::string& what) {
    int odd = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const bool whole = runs[k].length == 10560;
        const bool in_step = k == 0 || runs[k].first - runs[k - 1].first == 12000;
        if (!whole || !in_step) ++odd;
    }
    EXPECT_LE(odd, breaks) << what;
}

TEST(Playback, APacedConsoleRingsEighteenBellsInTheirConsoleTimeWhenTheDeviceKeepsTime) {
    const Rung rung = eighteen_bells(callbacks(0, 20'000 * ms), 100 * ms);
    EXPECT_NEAR(rung.real_ns, 4500 * ms, 5 * ms);
    const std::vector<Sounding> runs = runs_of(rung.samples);
    EXPECT_EQ(runs.size(), 18u);
    expect_bells(runs, 0, "on time");
}

// A sound server may take up a new stream only seconds after it took its
// first buffer; a device may stop for a while. The console does not wait for
// it: real time stays within 2 % of console time, and once the device plays
// again the bells are where the console has got to, in step.
TEST(Playback, ADeviceThatStartsLateOrStopsForASecondDoesNotHoldTheConsole) {
    const struct {
        const char* what;
        std::vector<std::int64_t> device;
        std::size_t fewest_bells;
    } cases[] = {
        {"starts late", std::vector<std::int64_t>{0} + callbacks(1000 * ms, 20'000 * ms), 14},
        {"stops a second", callbacks(0, 2000 * ms) + callbacks(3000 * ms, 20'000 * ms), 13},
    };
    for (const auto& c : cases) {
        const Rung rung = eighteen_bells(c.device, 100 * ms);
        EXPECT_NEAR(rung.real_ns, 4500 * ms, 90 * ms) << c.what;
        const std::vector<Sounding> runs = runs_of(rung.samples);
        EXPECT_GE(runs.size(), c.fewest_bells) << c.what;
        EXPECT_LE(runs.size(), 18u - 3) << c.what;  // the bells of the missed second are not heard later
        expect_bells(runs, 3, c.what);
    }
}

TEST(Playback, ADeviceLateByLessThanAStallIsFollowedAndLosesNoSample) {
    // Every third buffer comes 20 ms late, the next one as much early.
    std::vector<std::int64_t> device = callbacks(0, 20'000 * ms);
    for (std::size_t k = 1; k < device.size(); k += 3) device[k] += 20 * ms;
    const Rung rung = eighteen_bells(device, 100 * ms);
    EXPECT_NEAR(rung.real_ns, 4500 * ms, 90 * ms);
    const std::vector<Sounding> runs = runs_of(rung.samples);
    EXPECT_EQ(runs.size(), 18u);
    expect_bells(runs, 0, "late buffers");
}

// A sound server that asks for large buffers in a beat of its own: one late,
// then three early. Bells handed over as the console gets to them still
// follow one another back to back, wherever in the beat they begin.
TEST(Playback, BellsStayBackToBackWhenALargeBufferIsAskedForEarly) {
    const int large = 16384;
    const std::int64_t every = ns_of(large);  // 341 ms
    std::vector<std::int64_t> device = callbacks(0, 20'000 * ms, every);
    constexpr std::int64_t late_ms[] = {0, 111, 74, 37};  // 111 ms late, then 37 ms early three times
    for (std::size_t k = 0; k < device.size(); ++k) device[k] += late_ms[k % 4] * ms;
    for (std::int64_t start = 100 * ms; start < 100 * ms + every; start += 7 * ms) {
        const Rung rung = eighteen_bells(device, start, large);
        EXPECT_GE(rung.real_ns, 0) << start;
        const std::vector<Sounding> runs = runs_of(rung.samples);
        EXPECT_EQ(runs.size(), 18u) << start;
        expect_bells(runs, 0, "from " + std::to_string(start / ms) + " ms");
    }
}

// Sets an environment variable for the length of a test and puts back what was there.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(QuietTimer, ClosesASecondAfterTheLastSoundAndStartsAgainWithTheNext) {
    QuietTimer quiet;
    const struct {
        bool sounding;
        std::int64_t at_ns;
        bool closes;
    } steps[] = {
        {true, 0, false},
        {false, 100 * ms, false},   // silent from here
        {false, 1099 * ms, false},
        {false, 1100 * ms, true},   // one second of silence
        {true, 1200 * ms, false},   // a tone: the count starts again
        {false, 1300 * ms, false},
        {false, 2299 * ms, false},
        {false, 2300 * ms, true},
    };
    for (const auto& s : steps) EXPECT_EQ(quiet.quiet(s.sounding, s.at_ns), s.closes) << s.at_ns;
    quiet.reset();
    EXPECT_FALSE(quiet.quiet(false, 5000 * ms));
    EXPECT_TRUE(quiet.quiet(false, 6000 * ms));
}

TEST(AudioOut, OnlyADiskDriverWritingARegularFileStaysOpen) {
    const std::string file = testing::TempDir() + "gizzard-disk-audio.raw";
    std::remove(file.c_str());
    const struct {
        const char* driver;
        const char* file;
        bool reopens;
        bool create = false;
    } cases[] = {
        {"pulseaudio", nullptr, true},
        {"alsa", file.c_str(), true},
        {"disk", "/dev/null", true},
        {"DISK", "/dev/null", true},
        {"disk", file.c_str(), false, true},  // written afresh at each open
        {"disk", "/nonexistent-gizzard-folder/audio.raw", false},
    };
    for (const auto& c : cases) {
        if (c.create) std::fclose(std::fopen(file.c_str(), "wb"));
        EXPECT_EQ(reopens_freely(c.driver, c.file), c.reopens) << c.driver << " " << (c.file ? c.file : "-");
    }
    std::remove(file.c_str());
}

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A tone after the device has closed opens it again, and the console follows the new device.
TEST(AudioOut, ClosesWhenQuietAndOpensAgainForTheNextTone) {
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar file("SDL_DISKAUDIOFILE", "/dev/null");
    EnvVar size("GIZZARD_AUDIO_FRAMES", "256");
    std::unique_ptr<AudioOut> out = AudioOut::open();
    ASSERT_NE(out, nullptr);
    out->wait_until_playing();
    const std::int64_t start = steady_ns();
    out->console_reached(start);
    EXPECT_TRUE(out->is_open());
    out->console_reached(start + QuietTimer::close_after_ns);
    EXPECT_FALSE(out->is_open());
    out->add({0, 800, 220 * ms});
    EXPECT_TRUE(out->is_open());
    const std::optional<std::int64_t> at = out->console_reached(steady_ns());
    ASSERT_TRUE(at.has_value());  // the tone is queued on the device opened again
    EXPECT_LE(*at, 220 * ms);
    out->console_reached(steady_ns() + QuietTimer::close_after_ns);
    EXPECT_TRUE(out->is_open());  // the bell still sounds
}

// The program's own lines among what went to standard error while `open` ran.
template <typename Open>
std::vector<std::string> said_while(Open open) {
    testing::internal::CaptureStderr();
    open();
    std::istringstream err(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);)
        if (line.rfind("gizzard:", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(AudioOut, AWorkingDeviceOpensWithoutAWordAndClosesTheAudioSubsystem) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    EnvVar size("GIZZARD_AUDIO_FRAMES", nullptr);
    std::unique_ptr<AudioOut> out;
    EXPECT_EQ(said_while([&] { out = AudioOut::open(); }), std::vector<std::string>{});
    ASSERT_NE(out, nullptr);
    out->add({0, 800, 220 * ms});
    out.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioOut, ABadBufferSizeIsSaidOnceAndTheStandardOneIsUsed) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    EnvVar size("GIZZARD_AUDIO_FRAMES", "abc");
    std::unique_ptr<AudioOut> out;
    EXPECT_EQ(said_while([&] { out = AudioOut::open(); }),
              std::vector<std::string>{
                  "gizzard: GIZZARD_AUDIO_FRAMES=abc is not a power of two from 256 to 16384; using 2048"});
    EXPECT_NE(out, nullptr);
}

TEST(AudioOut, AnUnknownDriverSaysWhatFailedAndTheProgramRunsSilently) {
    EnvVar driver("SDL_AUDIODRIVER", "nosuch");
    std::unique_ptr<AudioOut> out;
    const std::vector<std::string> said = said_while([&] { out = AudioOut::open(); });
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("gizzard: no sound with SDL_AUDIODRIVER=nosuch: ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("nosuch", 46), std::string::npos) << said[0];  // SDL's own reason
    EXPECT_TRUE(said[0].ends_with("; running silently")) << said[0];
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioOut, AnUnknownDriverBeforeAKnownOneSaysWhichIsUsed) {
    EnvVar driver("SDL_AUDIODRIVER", "nosuch,dummy");
    std::unique_ptr<AudioOut> out;
    EXPECT_EQ(said_while([&] { out = AudioOut::open(); }),
              std::vector<std::string>{
                  "gizzard: SDL_AUDIODRIVER=nosuch,dummy: the nosuch driver is not available; using dummy"});
    EXPECT_NE(out, nullptr);
}

// The audio subsystem is counted: one quit too many would take it from
// whoever else holds it.
TEST(AudioOut, ADeviceThatDoesNotOpenQuitsTheAudioSubsystemOnce) {
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar file("SDL_DISKAUDIOFILE", "/nonexistent-gizzard-folder/audio.raw");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::unique_ptr<AudioOut> out;
    const std::vector<std::string> said = said_while([&] { out = AudioOut::open(); });
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("gizzard: cannot open the sound device (disk driver): ", 0), 0u) << said[0];
    EXPECT_TRUE(said[0].ends_with("; running silently")) << said[0];
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace gz::test
