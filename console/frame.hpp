// The screen as the user sees it: one colour number per pixel, whatever the mode.
#pragma once

#include <cstdint>
#include <vector>

namespace gz {

class Console;

struct Frame {
    int width = 0;   // 320 or 640
    int height = 0;  // 200
    std::vector<std::uint8_t> colours;  // palette indices, row by row
    int at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// Text cells become glyphs, colour 0 of modes 7 and 8 becomes the background
// colour, and mode 2's two colours become black and white.
Frame make_frame(const Console& console);
// Same, into an existing frame (reuses its memory).
void make_frame(const Console& console, Frame& out);

}  // namespace gz
