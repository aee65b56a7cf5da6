// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "console/host.hpp"
#include "realtime/tone_scheduler.hpp"

namespace gz {

class AudioOut {
public:
    // nullptr when there is no device or it does not open: the console then runs silently.
    static std::unique_ptr<AudioOut> open();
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
    // Tells the scheduler the sample the device plays at `real_ns`, timed
    // from the last callback; the device lock is held.
    void locate(std::int64_t real_ns);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::unique_ptr<ToneScheduler> scheduler_;
    // When the last callback ran (steady clock) and how many samples it took.
    std::int64_t callback_ns_ = 0;
    std::int64_t callback_samples_ = 0;
};

}  // namespace gz
