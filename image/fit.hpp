// A part of a console frame fitted into a square picture, for icons.
#pragma once

#include "console/frame.hpp"
#include "image/png.hpp"

namespace gz {

struct Crop {
    int x1, y1, x2, y2;  // corners, both included
};

// `area` scaled to fill a size by size square along its longer side and
// centred; every output pixel is the average of the frame pixels it covers,
// and the margins take the colour of the area's top-left pixel. shape: the
// frame's pixels as tall as the window shows them (4:3 picture).
Image fit_square(const Frame& frame, Crop area, int size, bool shape);

}  // namespace gz
