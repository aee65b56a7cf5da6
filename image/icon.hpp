// The program's icon, drawn from the strokes of a part of the screen.
#pragma once

#include "console/frame.hpp"
#include "image/fit.hpp"
#include "image/png.hpp"

namespace gz {

// The strokes of `area` (every pixel not in the colour of its top-left
// corner) fitted into a size by size square and centred, drawn with a pen
// that grows with the size (so that they stay legible when small) in their
// own colour, with an outline in the corner colour, on a transparent
// background. shape: the frame's pixels as tall as the window shows them.
Image draw_icon(const Frame& frame, Crop area, int size, bool shape);

// The pen's width and the outline's, in icon pixels.
double icon_pen(int size);
double icon_outline(int size);

}  // namespace gz
