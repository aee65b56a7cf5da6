// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#pragma once

#include <SDL2/SDL_audio.h>

#include <memory>

#include "console/host.hpp"
#include "sdl/tone_scheduler.hpp"

namespace gz {

class AudioOut {
public:
    // nullptr when there is no device or it does not open: the console then runs silently.
    static std::unique_ptr<AudioOut> open();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    void add(const Tone& tone);

private:
    AudioOut() = default;
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<ToneScheduler> scheduler_;
};

}  // namespace gz
