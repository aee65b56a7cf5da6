// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/host.hpp"
#include "realtime/tone_scheduler.hpp"

namespace gz {

inline constexpr std::uint16_t standard_audio_frames = 2048;

// The device buffer in sample frames that GIZZARD_AUDIO_FRAMES asks for
// (`value` nullptr: not set). A value that is not a power of two from 256 to
// 16384 gives the standard size, and `complaint` says what was wrong.
std::uint16_t audio_frames(const char* value, std::string& complaint);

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

private:
    void locate(std::int64_t now_ns);

    ToneScheduler scheduler_;
    DeviceClock clock_;
};

class AudioOut {
public:
    // nullptr when there is no device or it does not open (said on standard
    // error): the console then runs silently. The device starts playing a
    // little later (a sound server may take a second or two).
    static std::unique_ptr<AudioOut> open();
    // Until the device plays, or at most a few seconds; done before the
    // first tone is handed over in any case.
    void wait_until_playing();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    void add(const Tone& tone);
    // While sound plays: the console time the device has reached at real time
    // `real_ns` (steady clock), one lead ahead: where the console should stand.
    std::optional<std::int64_t> console_reached(std::int64_t real_ns);
    void toggle_mute();

private:
    AudioOut() = default;
    static void callback(void* self, Uint8* stream, int bytes);
    bool started_ = false;

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Playback> playback_;
};

}  // namespace gz
