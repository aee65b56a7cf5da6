// Animated GIF pictures of the console through giflib: the 16 console colours
// are the palette, each frame stores only the box that changed, at most one
// frame per 20 ms of console time, and the delays add up to the console time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame.hpp"

namespace gz {

class Console;

// One frame: the box of the picture it changes, in console colours
// (`unchanged` where the picture before shows through), and how long it shows.
struct GifBox {
    static constexpr std::uint8_t unchanged = 255;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    int delay_cs = 0;  // hundredths of a second
};

struct Animation {
    int width = 0, height = 0;
    std::vector<GifBox> boxes;
};

// The pictures of a running console, taken at its steps, enlarged as
// `enlarge` does (without the 4:3 shape, to 640 by 200 times the scale in
// every mode, so that all frames are of one size).
class Animator {
public:
    static constexpr std::int64_t frame_ns = 20'000'000;

    Animator(int scale, bool shape) : scale_(scale), shape_(shape) {}

    // The console at one of its steps: a frame when what it shows has changed
    // and the last frame is at least 20 ms of console time old.
    void offer(const Console& con);
    // The animation up to the console's time now, with its last picture
    // (what the console shows now) held `hold_ns` longer.
    Animation finish(const Console& con, std::int64_t hold_ns);

private:
    void take(const Console& con, std::int64_t slot_ns);
    void set_last_delay(std::int64_t until_ns);

    int scale_;
    bool shape_;
    Animation out_;
    Frame shown_, source_;  // what the console showed at the last look, and at the last frame
    Frame canvas_;
    std::int64_t last_slot_ = 0;
    std::int64_t next_ns_ = 0;
    std::uint64_t seen_revision_ = 0;
    bool started_ = false;
};

bool write_gif(const std::string& path, const Animation& animation, std::string& error);
// Any GIF whose colours are console colours.
bool read_gif(const std::string& path, Animation& animation, std::string& error);
// Whether both show the same pictures for the same times; else the first
// difference in `difference`.
bool same_pictures(const Animation& a, const Animation& b, std::string& difference);

}  // namespace gz
