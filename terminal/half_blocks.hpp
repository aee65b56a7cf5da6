// A picture from Unicode half blocks: each cell an upper half block in the
// colour of its top half on the colour of its bottom half.
#pragma once

#include "console/frame.hpp"
#include "terminal/cells.hpp"

namespace gz {

struct CellSize {
    int cols = 0;
    int rows = 0;
};

// The largest picture of 4:3 shape in cells that fits `room`, for cells
// `aspect` times as tall as they are wide.
CellSize fit_blocks(CellSize room, double aspect);

// The frame in `size` cells. Each half takes the colour that covers most of
// its part of the frame, where a colour other than the frame's commonest (its
// ground) counts three times: thin lines stay seen.
void half_blocks(const Frame& frame, CellSize size, Grid& out);

}  // namespace gz
