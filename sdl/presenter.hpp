// The window and what it shows: a frame of palette colours scaled sharply
// into a centred 4:3 picture with black bars, drawn on the CPU into the
// window's own surface, only where something changed.
#pragma once

#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "console/frame.hpp"
#include "realtime/cursor.hpp"
#include "realtime/scaler.hpp"
#include "sdl/sdl_host.hpp"
#include "sdl/server_blink.hpp"

namespace gz {

class Presenter {
public:
    // nullptr and SDL's reason when no window can be opened.
    static std::unique_ptr<Presenter> open(const WindowOptions& options, std::string& error);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // A new picture, with the text cursor (if visible) in colour 0xRRGGBB over
    // it. The first one shows the window.
    void show(const Frame& frame, const CursorState& cursor, std::uint32_t cursor_rgb);
    // The last picture, with the cursor as it is now: only its cells are drawn.
    void present(const CursorState& cursor, std::uint32_t cursor_rgb);
    // Leaves the X server to blink `cursor` (as lit) from real time `real_ns`
    // until the next picture: the real time up to which it does, or
    // `real_ns` when it cannot.
    std::int64_t blink(const CursorState& cursor, std::uint32_t cursor_rgb, std::int64_t real_ns);
    // Never waits for the window manager: settle() later keeps or undoes it.
    void toggle_fullscreen();
    void settle();
    // The window was exposed or changed size: the next picture is drawn whole.
    void invalidate();
    // Whether a picture shown now would be seen (not hidden, not minimised).
    bool seen() const;
    SDL_Window* window() const { return window_; }

private:
    Presenter() = default;
    bool canvas(Canvas& out);
    void draw(const Area& frame_box, const CursorState& cursor, std::uint32_t cursor_rgb);
    void pointer_for_mode() const;
    bool send_small(const SDL_Rect* rects, int count);
    std::uint32_t pixel_of(std::uint32_t rgb) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* shadow_ = nullptr;  // only when the window's surface is not 32-bit
    bool mapped_ = false;
    bool whole_ = true;
    bool told_no_manager_ = false;
    Uint32 full_check_until_ = 0;  // SDL ticks; 0: nothing to check
    // The window's size as the X server has it, looked up when drawn whole.
    int real_w_ = 0;
    int real_h_ = 0;
    int surface_w_ = 0;
    int surface_h_ = 0;
    Scaler scaler_;
    Frame shown_;
    CursorState cursor_{};
    Area cursor_box_{};
    std::uint32_t cursor_rgb_ = 0;
    std::uint32_t format_ = 0;
    // On X: small changes are sent by the program itself, without the round
    // trip SDL makes after each picture (see send_small).
    struct XPut;
    std::unique_ptr<XPut> xput_;
    bool tried_xput_ = false;
    std::unique_ptr<ServerBlink> server_blink_;
    bool tried_server_blink_ = false;
    Area blink_box_{};  // what the server blinks, while it does
    bool direct_ = false;  // the surface is SDL's X image, not a renderer's
};

}  // namespace gz
