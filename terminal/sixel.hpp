// A picture as sixel images, the whole picture in one image each time it changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame.hpp"

namespace gz {

// Where the picture goes: its size in pixels, its top-left cell, the height of a cell.
struct SixelPlace {
    int width = 0;
    int height = 0;
    int col = 0;
    int row = 0;
    int cell_height = 0;
    bool operator==(const SixelPlace&) const = default;
};

// The largest 4:3 picture that fits an area of `width` by `height` pixels,
// placed on whole cells and centred as near as cells allow.
SixelPlace fit_sixel(int width, int height, int cell_width, int cell_height);

// Pixels [y0, y1) of the frame scaled to place.width by place.height, as one
// sixel image in the console's 16 colours; unset bits left transparent.
std::string sixel_band(const Frame& frame, const SixelPlace& place, int y0, int y1);

// Sends the picture when its pixels changed since the last frame. Always
// whole: a terminal keeps only so many images (xterm some 16) and forgets the
// oldest, so a picture made of images sent apart would lose parts of itself
// the next time the terminal repaints its window.
class SixelWriter {
public:
    void write(const Frame& frame, const SixelPlace& place, std::string& out);
    void forget() { shown_.colours.clear(); }

private:
    Frame shown_;
    SixelPlace place_{};
};

}  // namespace gz
