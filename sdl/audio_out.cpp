// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#include "sdl/audio_out.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

// The device buffer asked for, in sample frames: small enough for a short
// latency, large enough that a desktop sound server does not underrun.
// GIZZARD_AUDIO_FRAMES chooses another power of two from 256 to 16384.
Uint16 buffer_frames() {
    constexpr Uint16 standard = 2048;
    const char* env = std::getenv("GIZZARD_AUDIO_FRAMES");
    if (env == nullptr) return standard;
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (*end != '\0' || n < 256 || n > 16384 || (n & (n - 1)) != 0) return standard;
    return static_cast<Uint16>(n);
}

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<AudioOut> AudioOut::open() {
    SignalsBlocked blocked;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<AudioOut> out(new AudioOut);
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_frames();
    want.callback = &AudioOut::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->rate_ = have.freq;
    out->scheduler_ = std::make_unique<ToneScheduler>(have.freq, have.samples);
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

AudioOut::~AudioOut() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::locate(std::int64_t real_ns) {
    const double since = static_cast<double>(std::max<std::int64_t>(0, real_ns - callback_ns_));
    const auto advanced = static_cast<std::int64_t>(since * rate_ / 1e9);
    scheduler_->device_at(scheduler_->played() - callback_samples_ + std::min(advanced, callback_samples_));
}

void AudioOut::add(const Tone& tone) {
    SDL_LockAudioDevice(device_);
    locate(steady_ns());
    scheduler_->add(tone);
    SDL_UnlockAudioDevice(device_);
}

std::optional<std::int64_t> AudioOut::console_reached(std::int64_t real_ns) {
    SDL_LockAudioDevice(device_);
    locate(real_ns);
    std::optional<std::int64_t> at = scheduler_->console_reached();
    // A device that has stopped asking for samples is not followed: the wall clock goes on.
    const std::int64_t stalled_ns = std::max<std::int64_t>(200'000'000, 4 * callback_samples_ * 1'000'000'000LL / rate_);
    if (callback_ns_ == 0 || real_ns - callback_ns_ > stalled_ns) at.reset();
    SDL_UnlockAudioDevice(device_);
    return at;
}

void AudioOut::toggle_mute() {
    SDL_LockAudioDevice(device_);
    scheduler_->mute(!scheduler_->muted());
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOut*>(self);
    const std::size_t count = static_cast<std::size_t>(bytes) / 2;
    out->scheduler_->render(reinterpret_cast<std::int16_t*>(stream), count);
    out->callback_ns_ = steady_ns();
    out->callback_samples_ = static_cast<std::int64_t>(count);
}

}  // namespace gz

