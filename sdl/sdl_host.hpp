// The console in a desktop window: SDL2 picture, keyboard and sound.
#pragma once

#include <memory>
#include <string>

#include "console/host.hpp"

namespace gz {

class RealtimeLoop;

// How the window opens, from the command line.
struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // the window is scale x 320x240; 0: the largest that fits the desktop
    bool mute = false;  // no sound device: every tone still takes its time
    bool terminal = false;  // in the terminal it was started in, not a window
};

// Thrown out of sync() when the user closes the window (or the process is told to quit).
struct WindowClosed {};

class SdlHost : public Host {
public:
    // Opens the window and the sound device; nullptr and a reason when there is no display.
    static std::unique_ptr<SdlHost> open(const WindowOptions& options, std::string& error);
    ~SdlHost() override;

    // After end_program: shows the last picture until a key or the window is closed.
    virtual void hold() = 0;
    // The loop that runs the console, for recording and replaying runs.
    virtual RealtimeLoop& loop() = 0;
};

}  // namespace gz
