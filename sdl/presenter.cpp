// The window and what it shows: whole-factor nearest scaling into a target
// texture, then a linear scale into the 4:3 picture, so pixels stay crisp
// and rows even at any window size.
#include "sdl/presenter.hpp"

#include <SDL2/SDL.h>

#include "console/palette.hpp"
#include "realtime/geometry.hpp"
#include "sdl/window_icon.hpp"

namespace gz {

namespace {

// A video driver that shows something: SDL would otherwise settle for its
// offscreen driver when there is no display, and the window would be invisible.
bool init_video(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without these there is no compositor to reach, and asking prints noise.
        if (name == "wayland" && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("WAYLAND_SOCKET") &&
            !SDL_getenv("XDG_RUNTIME_DIR")) {
            reasons += (reasons.empty() ? "" : ", ") + name + " not available";
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reasons += (reasons.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    error = reasons.empty() ? "no video driver" : reasons;
    return false;
}

}  // namespace

std::unique_ptr<Presenter> Presenter::open(const WindowOptions& options, std::string& error) {
    if (!init_video(error)) return nullptr;
    std::unique_ptr<Presenter> p(new Presenter);
    SDL_Rect usable{0, 0, 960, 720};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int k = options.scale > 0 ? options.scale : window_multiple(usable.w, usable.h);
    p->window_ = SDL_CreateWindow("GIZZARD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * k, 240 * k,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!p->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(p->window_, 320, 240);
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!p->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    set_window_icon(p->window_);
    SDL_SetRenderDrawColor(p->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer_);
    SDL_RenderPresent(p->renderer_);
    return p;
}

Presenter::~Presenter() {
    drop_textures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Presenter::drop_textures() {
    if (source_) SDL_DestroyTexture(source_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    source_ = scaled_ = nullptr;
    source_w_ = source_h_ = scaled_w_ = scaled_h_ = 0;
}

void Presenter::lost_textures() { drop_textures(); }

void Presenter::toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

namespace {

// (Re)creates `tex` when it does not have the size w by h.
bool ensure_texture(SDL_Renderer* renderer, SDL_Texture*& tex, int& tex_w, int& tex_h, int w, int h, int access,
                    SDL_ScaleMode scale) {
    if (tex && tex_w == w && tex_h == h) return true;
    if (tex) SDL_DestroyTexture(tex);
    tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (!tex) return false;
    SDL_SetTextureScaleMode(tex, scale);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    tex_w = w;
    tex_h = h;
    return true;
}

}  // namespace

// Textures for this frame size at the renderer's present output size.
bool Presenter::prepare(int frame_w, int frame_h) {
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) return false;
    const Area area = picture_area(out_w, out_h);
    const int sw = frame_w * whole_factor(frame_w, area.w);
    const int sh = frame_h * whole_factor(frame_h, area.h);
    return ensure_texture(renderer_, source_, source_w_, source_h_, frame_w, frame_h, SDL_TEXTUREACCESS_STREAMING,
                          SDL_ScaleModeNearest) &&
           ensure_texture(renderer_, scaled_, scaled_w_, scaled_h_, sw, sh, SDL_TEXTUREACCESS_TARGET,
                          SDL_ScaleModeLinear);
}

bool Presenter::upload(const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || !prepare(frame.width, frame.height)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* from = frame.colours.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) row[x] = 0xFF000000u | palette[from[x] & 15];
    }
    SDL_UnlockTexture(source_);
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}

void Presenter::show(const Frame& frame, const CursorState& cursor, std::uint32_t cursor_rgb) {
    if (upload(frame)) present(cursor, cursor_rgb);
}

void Presenter::present(const CursorState& cursor, std::uint32_t cursor_rgb) {
    if (!scaled_) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const Area a = picture_area(out_w, out_h);
    const SDL_Rect dest{a.x, a.y, a.w, a.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &dest);
    if (cursor.visible) {
        const Area c = cursor_area(cursor, source_w_, source_h_, a);
        const SDL_Rect r{c.x, c.y, c.w, c.h};
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(cursor_rgb >> 16), static_cast<Uint8>(cursor_rgb >> 8),
                               static_cast<Uint8>(cursor_rgb), 255);
        SDL_RenderFillRect(renderer_, &r);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace gz
