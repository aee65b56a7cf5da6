// The window and what it shows: a frame of palette colours scaled sharply
// into a centred 4:3 picture with black bars.
#pragma once

#include "realtime/cursor.hpp"

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "console/frame.hpp"
#include "sdl/sdl_host.hpp"

namespace gz {

class Presenter {
public:
    // nullptr and SDL's reason when no window can be opened.
    static std::unique_ptr<Presenter> open(const WindowOptions& options, std::string& error);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // A new picture, with the text cursor (if visible) in colour 0xRRGGBB over it.
    void show(const Frame& frame, const CursorState& cursor, std::uint32_t cursor_rgb);
    // The last picture again, with the cursor as it is now: cheap, for blinking.
    void present(const CursorState& cursor, std::uint32_t cursor_rgb);
    void toggle_fullscreen();
    // The renderer lost its textures: make them again at the next show.
    void lost_textures();

private:
    Presenter() = default;
    bool prepare(int frame_w, int frame_h);
    bool upload(const Frame& frame);
    void drop_textures();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the frame, one texel per pixel
    SDL_Texture* scaled_ = nullptr;  // the frame blown up by whole factors
    int source_w_ = 0;
    int source_h_ = 0;
    int scaled_w_ = 0;
    int scaled_h_ = 0;
};

}  // namespace gz
