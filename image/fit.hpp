// A console frame enlarged for pictures, and a part of one fitted into a
// square picture, for icons.
#pragma once

#include <vector>

#include "console/console.hpp"
#include "console/frame.hpp"
#include "image/png.hpp"

namespace gz {

// Each pixel `scale` times; shape: the 4:3 picture the window shows,
// 320*scale by 240*scale whatever the mode.
Frame enlarge(const Frame& frame, int scale, bool shape);
// The size `enlarge` gives, and for each of its columns (or rows) the
// frame's column (or row) it shows.
Point enlarged_size(const Frame& frame, int scale, bool shape);
std::vector<int> source_of(int frame_size, int enlarged_size);

struct Crop {
    int x1, y1, x2, y2;  // corners, both included
};

// `area` scaled to fill a size by size square along its longer side and
// centred; every output pixel is the average of the frame pixels it covers,
// and the margins take the colour of the area's top-left pixel. shape: the
// frame's pixels as tall as the window shows them (4:3 picture).
Image fit_square(const Frame& frame, Crop area, int size, bool shape);

}  // namespace gz
