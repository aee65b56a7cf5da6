// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#include "sdl/audio_out.hpp"

#include <SDL2/SDL.h>

#include <csignal>
#include <pthread.h>

namespace gz {

namespace {

// SDL turns SIGINT and SIGTERM into a quit event only when the main thread
// takes them, so the audio thread is started with them blocked.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t old_;
};

}  // namespace

std::unique_ptr<AudioOut> AudioOut::open() {
    SignalsBlocked blocked;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<AudioOut> out(new AudioOut);
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioOut::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->scheduler_ = std::make_unique<ToneScheduler>(have.freq);
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

AudioOut::~AudioOut() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::add(const Tone& tone) {
    SDL_LockAudioDevice(device_);
    scheduler_->add(tone);
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOut*>(self);
    out->scheduler_->render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2);
}

}  // namespace gz

