// The sound device: plays the tone scheduler's samples from SDL's audio callback.
#include "sdl/audio_out.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <pthread.h>
#include <sys/stat.h>
#include <string_view>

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

// A new stream may be taken up only once the sound server has played out
// what it rendered before (a PulseAudio null sink: up to two seconds).
constexpr std::int64_t longest_start_ns = 3'000'000'000;
// Shortest time without a callback after which a device counts as stopped.
constexpr std::int64_t shortest_stall_ns = 200'000'000;

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The driver SDL_AUDIODRIVER names first; empty when it names none.
std::string_view first_driver(const char* asked) {
    if (asked == nullptr) return {};
    const std::string_view list(asked);
    return list.substr(0, list.find(','));
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y));
           });
}

// What SDL_AUDIODRIVER asked for, as said in a message: "" when unset.
std::string asked_for(const char* asked) {
    return first_driver(asked).empty() ? std::string() : std::string(" with SDL_AUDIODRIVER=") + asked;
}

}  // namespace

std::uint16_t standard_frames(std::string_view driver) {
    return same_name(driver, "pulseaudio") ? 2 * standard_audio_frames : standard_audio_frames;
}

std::uint16_t audio_frames(const char* value, std::string_view driver, std::string& complaint) {
    complaint.clear();
    const std::uint16_t standard = standard_frames(driver);
    if (value == nullptr) return standard;
    const std::string_view text(value);
    unsigned long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error == std::errc() && end == text.data() + text.size() && n >= 256 && n <= 16384 && (n & (n - 1)) == 0)
        return static_cast<std::uint16_t>(n);
    complaint = "GIZZARD_AUDIO_FRAMES=" + std::string(text) + " is not a power of two from 256 to 16384; using " +
                std::to_string(standard);
    return standard;
}

DeviceClock::DeviceClock(int rate, int buffer_frames)
    : rate_(std::max(1, rate)),
      stall_ns_(std::max<std::int64_t>(shortest_stall_ns, 4LL * buffer_frames * 1'000'000'000LL / rate_)) {}

std::int64_t DeviceClock::samples_in(std::int64_t ns) const {
    return static_cast<std::int64_t>(static_cast<double>(ns) * rate_ / 1e9);
}

void DeviceClock::took(std::int64_t ns, std::int64_t end, std::int64_t count) {
    ++callbacks_;
    last_ns_ = ns;
    last_end_ = end;
    last_count_ = count;
}

std::int64_t DeviceClock::at(std::int64_t ns) const {
    if (callbacks_ == 0) return 0;
    const std::int64_t since = std::max<std::int64_t>(0, ns - last_ns_);
    const std::int64_t start = last_end_ - last_count_;
    return start + (since <= stall_ns_ ? std::min(samples_in(since), last_count_) : samples_in(since));
}

void Playback::locate(std::int64_t now_ns) {
    const std::int64_t at = clock_.at(now_ns);
    scheduler_.skip_to(at);
    scheduler_.device_at(at);
}

void Playback::render(std::int64_t now_ns, std::int16_t* out, std::size_t count) {
    // Back from a stall: on from where the wall clock has got to.
    if (clock_.callbacks() > 0) scheduler_.skip_to(clock_.at(now_ns));
    scheduler_.render(out, count);
    clock_.took(now_ns, scheduler_.played(), static_cast<std::int64_t>(count));
}

void Playback::add(std::int64_t now_ns, const Tone& tone) {
    locate(now_ns);
    scheduler_.add(tone);
}

std::optional<std::int64_t> Playback::console_reached(std::int64_t now_ns) {
    if (clock_.callbacks() == 0) return std::nullopt;
    locate(now_ns);
    return scheduler_.console_reached();
}

bool reopens_freely(const char* driver, const char* disk_file) {
    if (driver == nullptr || !same_name(driver, "disk")) return true;
    struct stat st{};
    return stat(disk_file != nullptr ? disk_file : "sdlaudio.raw", &st) == 0 && !S_ISREG(st.st_mode);
}

std::unique_ptr<AudioOut> AudioOut::open() {
    SignalsBlocked blocked;  // a sound server's driver may start threads of its own
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "gizzard: no sound%s: %s; running silently\n", asked_for(asked).c_str(), SDL_GetError());
        return nullptr;
    }
    // From here on the object's destructor quits the audio subsystem, once.
    std::unique_ptr<AudioOut> out(new AudioOut);
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view first = first_driver(asked);
    if (!first.empty() && driver != nullptr && !same_name(first, driver))
        std::fprintf(stderr, "gizzard: SDL_AUDIODRIVER=%s: the %.*s driver is not available; using %s\n", asked,
                     static_cast<int>(first.size()), first.data(), driver);
    std::string complaint;
    out->frames_ = audio_frames(std::getenv("GIZZARD_AUDIO_FRAMES"), driver ? driver : "", complaint);
    if (!complaint.empty()) std::fprintf(stderr, "gizzard: %s\n", complaint.c_str());
    if (!out->start_device()) {
        std::fprintf(stderr, "gizzard: cannot open the sound device (%s driver): %s; running silently\n",
                     driver ? driver : "no", SDL_GetError());
        return nullptr;
    }
    out->reopens_ = reopens_freely(driver, std::getenv("SDL_DISKAUDIOFILE"));
    return out;
}

bool AudioOut::start_device() {
    if (closer_.joinable()) closer_.join();
    SignalsBlocked blocked;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = frames_;
    want.callback = &AudioOut::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    playback_ = std::make_unique<Playback>(have.freq, have.samples);
    if (muted_) playback_->toggle_mute();
    started_ = false;
    quiet_.reset();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

AudioOut::~AudioOut() {
    if (closer_.joinable()) closer_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Closing waits for the device's thread to wake (the disk driver sleeps a
// whole buffer at a time), so it is done on a thread of its own: the program
// goes on at once. Nothing touches the playback until the device opens
// again, which waits for the close first.
void AudioOut::close_device() {
    SignalsBlocked blocked;
    closer_ = std::thread([device = device_] { SDL_CloseAudioDevice(device); });
    device_ = 0;
}

// No tone is handed over before the device plays: a device that starts late
// would otherwise hold the console, or lose the first tones.
void AudioOut::wait_until_playing() {
    if (started_ || device_ == 0) return;
    started_ = true;
    const std::int64_t deadline = steady_ns() + longest_start_ns;
    for (;;) {
        SDL_LockAudioDevice(device_);
        const bool playing = playback_->playing();
        SDL_UnlockAudioDevice(device_);
        if (playing) return;
        if (steady_ns() > deadline) {
            std::fprintf(stderr, "gizzard: the sound device has not started after %lld s; going on without waiting\n",
                         static_cast<long long>(longest_start_ns / 1'000'000'000));
            return;
        }
        SDL_Delay(1);
    }
}

// A tone after the device closed opens it again. The console stands still
// while it starts, so the tone is placed, whole, one lead after the sample
// the new device plays, and the console follows that device from then on.
void AudioOut::add(const Tone& tone) {
    if (device_ == 0) {
        if (failed_) return;
        if (!start_device()) {
            failed_ = true;
            std::fprintf(stderr, "gizzard: cannot open the sound device again: %s; running silently\n",
                         SDL_GetError());
            return;
        }
    }
    wait_until_playing();
    SDL_LockAudioDevice(device_);
    playback_->add(steady_ns(), tone);
    SDL_UnlockAudioDevice(device_);
}

std::optional<std::int64_t> AudioOut::console_reached(std::int64_t real_ns) {
    if (device_ == 0) return std::nullopt;
    SDL_LockAudioDevice(device_);
    const std::optional<std::int64_t> at = playback_->console_reached(real_ns);
    const bool sounding = playback_->sounding();
    const bool playing = playback_->playing();
    SDL_UnlockAudioDevice(device_);
    // SDL keeps a paused device's thread waking to play silence: only closing stops it.
    if (reopens_ && playing && quiet_.quiet(sounding, real_ns)) close_device();
    return at;
}

std::int64_t AudioOut::look_by(std::int64_t real_ns) const {
    constexpr std::int64_t while_sounding_ns = 100'000'000;
    if (device_ == 0 || !reopens_) return std::numeric_limits<std::int64_t>::max();
    return quiet_.closes_at().value_or(real_ns + while_sounding_ns);
}

void AudioOut::toggle_mute() {
    muted_ = !muted_;
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    playback_->toggle_mute();
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOut*>(self);
    out->playback_->render(steady_ns(), reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2);
}

}  // namespace gz
