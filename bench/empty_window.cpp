// The floors for the window benchmark: an SDL window that shows one blue
// picture through its own surface, as GIZZARD's does, and does nothing but
// wait for events; with FRAMES, also an open audio device of that many
// sample frames playing silence; with "blink", also one 24x24 cell drawn
// afresh every 266 ms (a cursor's blink) by a plain X image request, the
// least a blinking window can do; with "wake", the same wake-ups with nothing
// drawn, what waking at each blink costs by itself; with "request", the
// wake-ups and the least X request (a NoOp) sent at each, what telling the X
// server anything costs.
//   gizzard-empty-window [FRAMES | blink | wake | request]
#include <SDL2/SDL.h>
#ifdef GIZZARD_FLOOR_BLINK
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {
void silence(void*, Uint8* stream, int bytes) { std::memset(stream, 0, static_cast<std::size_t>(bytes)); }

void show(SDL_Window* w) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
    SDL_UpdateWindowSurface(w);
}
enum class Blink { wake, request, put };

std::optional<Blink> blink_kind(const char* arg) {
    if (!std::strcmp(arg, "wake")) return Blink::wake;
    if (!std::strcmp(arg, "request")) return Blink::request;
    if (!std::strcmp(arg, "blink")) return Blink::put;
    return std::nullopt;
}

#ifdef GIZZARD_FLOOR_BLINK
constexpr int blink_ms = 266;
constexpr int cell = 24;

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sleeps in poll() on the X connection; at each blink puts the cell, lit or
// not, sends a NoOp, or only wakes.
void blink(SDL_Window* w, Blink what) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    const Window xw = info.info.x11.window;
    std::vector<std::uint32_t> pixels(cell * cell);
    XImage* image = XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), DefaultDepth(d, DefaultScreen(d)), ZPixmap,
                                 0, reinterpret_cast<char*>(pixels.data()), cell, cell, 32, 0);
    if (!image) return;
    const GC gc = XCreateGC(d, xw, 0, nullptr);
    bool lit = false;
    long long next = now_ms() + blink_ms;
    for (;;) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        const long long left = next - now_ms();
        if (left > 0 && poll(&p, 1, static_cast<int>(left)) != 0) {  // an event, or a signal
            SDL_Event e;
            SDL_PumpEvents();
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) return;
            continue;
        }
        if (left > 0) continue;
        next += blink_ms;
        if (what == Blink::request) {
            XNoOp(d);
            XFlush(d);
        }
        if (what != Blink::put) continue;
        lit = !lit;
        std::fill(pixels.begin(), pixels.end(), lit ? 0xAAAAAAu : 0x0000FFu);
        XPutImage(d, xw, gc, image, 0, 0, 100, 100, cell, cell);
        XFlush(d);
    }
}
#else
void blink(SDL_Window*, Blink) {}
#endif

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Blink> what = blink_kind(argc > 1 ? argv[1] : "");
    const bool blinks = what.has_value();
    const int frames = argc > 1 && !blinks ? std::atoi(argv[1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | (frames > 0 ? SDL_INIT_AUDIO : 0)) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow("EMPTY", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_AudioDeviceID dev = 0;
    if (frames > 0) {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(frames);
        want.callback = silence;
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (dev) SDL_PauseAudioDevice(dev, 0);
    }
    show(w);
    if (blinks) {
        blink(w, *what);
        SDL_DestroyWindow(w);
        SDL_Quit();
        return 0;
    }
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) show(w);
    }
    if (dev) SDL_CloseAudioDevice(dev);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
