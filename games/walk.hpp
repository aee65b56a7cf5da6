// The walker of the walk in the dark: the figure and its three actions.
#pragma once

#include "console/console.hpp"

namespace gz {

// The figure with its head centred on (x, y); the pose picks the legs.
void draw_walker(Console& con, int x, int y, int pose);
// The actions draw over the standing figure; none reads the keyboard.
void shrug(Console& con, int x, int y);
void scratch_head(Console& con, int x, int y);
void look_at_map(Console& con, int x, int y);

}  // namespace gz
