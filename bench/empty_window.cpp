// The floors for the window benchmark: an SDL window that shows one blue
// picture through its own surface, as GIZZARD's does, and does nothing but
// wait for events; with FRAMES, also an open audio device of that many
// sample frames playing silence.
//   gizzard-empty-window [FRAMES]
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {
void silence(void*, Uint8* stream, int bytes) { std::memset(stream, 0, static_cast<std::size_t>(bytes)); }

void show(SDL_Window* w) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
    SDL_UpdateWindowSurface(w);
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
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
