// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/host.hpp"
#include "realtime/tone_scheduler.hpp"

namespace gz {

inline constexpr std::uint16_t standard_audio_frames = 2048;

// The standard device buffer for an SDL audio driver. SDL's PulseAudio stream
// asks the server for one device buffer of latency in all, where its ALSA
// device keeps two: a machine that holds a thread up for 20 ms (a busy
// virtual machine does, whatever the thread's priority) runs 2048 frames dry
// in the middle of a tone there, so PulseAudio gets twice as many.
std::uint16_t standard_frames(std::string_view driver);

// The device buffer in sample frames that GIZZARD_AUDIO_FRAMES asks for
// (`value` nullptr: not set) on `driver`. A value that is not a power of two
// from 256 to 16384 gives the standard size, and `complaint` says what was wrong.
std::uint16_t audio_frames(const char* value, std::string_view driver, std::string& complaint);

// Where the device is in its samples, from when its callbacks come. It plays
// each buffer from the moment it takes it, and a device late for the next one
// is held at the end of the last. After stall_ns without a callback it has
// stopped: it is then taken to have gone on by the wall clock all along, as
// the console does, and when it comes back it skips the samples it missed.
class DeviceClock {
public:
    DeviceClock(int rate, int buffer_frames);

    // A callback at real time `ns` took `count` samples, up to sample `end`.
    void took(std::int64_t ns, std::int64_t end, std::int64_t count);
    // The sample the device plays at real time `ns`; 0 before any callback.
    std::int64_t at(std::int64_t ns) const;

    std::int64_t stall_ns() const { return stall_ns_; }
    int callbacks() const { return callbacks_; }

private:
    std::int64_t samples_in(std::int64_t ns) const;

    int rate_;
    std::int64_t stall_ns_;
    int callbacks_ = 0;
    std::int64_t last_ns_ = 0;
    std::int64_t last_end_ = 0;
    std::int64_t last_count_ = 0;
};

// The tones as the device plays them: the scheduler fed by the device's
// callbacks and told where the device is by its clock. Times are real
// (steady clock) nanoseconds.
class Playback {
public:
    Playback(int rate, int buffer_frames) : scheduler_(rate, buffer_frames), clock_(rate, buffer_frames) {}

    // The device's callback at `now_ns` asks for `count` samples.
    void render(std::int64_t now_ns, std::int16_t* out, std::size_t count);
    void add(std::int64_t now_ns, const Tone& tone);
    // While sound plays: the console time the device has reached, one lead
    // ahead: where the console should stand.
    std::optional<std::int64_t> console_reached(std::int64_t now_ns);
    void toggle_mute() { scheduler_.mute(!scheduler_.muted()); }

    // The device takes its first buffer at once; it plays once it asks for the next.
    bool playing() const { return clock_.callbacks() >= 2; }
    // A tone is queued or still being rendered.
    bool sounding() const { return !scheduler_.idle(); }
    bool muted() const { return scheduler_.muted(); }

private:
    void locate(std::int64_t now_ns);

    ToneScheduler scheduler_;
    DeviceClock clock_;
};

// When a device that plays only silence may close: once nothing has been
// queued for it for close_after_ns of real time.
class QuietTimer {
public:
    static constexpr std::int64_t close_after_ns = 1'000'000'000;

    // At real time `ns`, with sound queued or playing or not: true once the
    // device has been silent long enough.
    bool quiet(bool sounding, std::int64_t ns) {
        if (sounding || since_ < 0) since_ = sounding ? -1 : ns;
        return since_ >= 0 && ns - since_ >= close_after_ns;
    }
    void reset() { since_ = -1; }
    // When the device closes if nothing sounds meanwhile; none while it sounds.
    std::optional<std::int64_t> closes_at() const {
        return since_ < 0 ? std::nullopt : std::optional<std::int64_t>(since_ + close_after_ns);
    }

private:
    std::int64_t since_ = -1;
};

// Whether a device of `driver` may close and open again with nothing lost:
// SDL's disk driver writes its file afresh at each open, so while it writes a
// regular file (`disk_file`, SDL's default when nullptr) it stays open.
bool reopens_freely(const char* driver, const char* disk_file);

class AudioOut {
public:
    // nullptr when there is no device or it does not open (said on standard
    // error): the console then runs silently. The device starts playing a
    // little later (a sound server may take a second or two), while the
    // program goes on; the first tone waits for it.
    static std::unique_ptr<AudioOut> open();
    // Until the device plays, or at most a few seconds; done before each
    // tone is handed over.
    void wait_until_playing();
    // Whether the device is open: after a second with nothing to play it
    // closes, so that its thread stops waking, and the next tone opens it
    // again (waiting until it plays, while the console stands still).
    bool is_open() const { return device_ != 0; }
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    void add(const Tone& tone);
    // While sound plays: the console time the device has reached at real time
    // `real_ns` (steady clock), one lead ahead: where the console should stand.
    std::optional<std::int64_t> console_reached(std::int64_t real_ns);
    // The real time by which console_reached must be asked again for the
    // device to close once it has gone quiet; never when it stays open.
    std::int64_t look_by(std::int64_t real_ns) const;
    void toggle_mute();

private:
    AudioOut() = default;
    static void callback(void* self, Uint8* stream, int bytes);
    bool start_device();
    void close_device();
    bool started_ = false;
    bool reopens_ = false;
    bool failed_ = false;  // an open again failed: silent from then on
    bool muted_ = false;
    std::uint16_t frames_ = standard_audio_frames;
    QuietTimer quiet_;

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Playback> playback_;
    std::thread closer_;
};

}  // namespace gz
