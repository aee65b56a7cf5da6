// The text cursor's blink left to the X server: a second connection queues
// each change of the blink ahead, behind a wait for the server's own clock
// (the SYNC extension's Await on its SERVERTIME counter), so the program
// need not wake for it. Stopping kills that connection, and what it still
// had queued dies with it.
#pragma once

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>

#include "realtime/geometry.hpp"

namespace gz {

class ServerBlink {
public:
    // nullptr when the window is not on X or the server cannot.
    static std::unique_ptr<ServerBlink> open(SDL_Window* window);
    ~ServerBlink();
    ServerBlink(const ServerBlink&) = delete;
    ServerBlink& operator=(const ServerBlink&) = delete;

    // Blinks `box` of the window from real time `real_ns` on (steady clock):
    // filled with `lit` (a pixel of the window's format) in the lit halves,
    // `unlit` (box.w by box.h pixels, `pitch` pixels a row) in the others.
    // Returns the real time up to which it does, `real_ns` when it cannot.
    // The window's connection must be flushed for the blinks to begin.
    std::int64_t start(const Area& box, std::uint32_t lit, const std::uint32_t* unlit, int pitch,
                       std::int64_t real_ns);
    // Ends the blinks before anything the window's connection sends next.
    void stop();
    bool running() const { return running_; }

    struct Api;

private:
    ServerBlink() = default;
    bool connect();
    void disconnect();

    const Api* api_ = nullptr;
    void* display_ = nullptr;  // the window's Xlib display
    std::uint32_t window_ = 0;
    int depth_ = 0;
    struct Connection;
    std::unique_ptr<Connection> c_;
    std::uint32_t servertime_ = 0;  // the SERVERTIME counter
    std::int64_t offset_ms_ = 0;    // server time less steady time, in ms
    bool running_ = false;
};

}  // namespace gz
