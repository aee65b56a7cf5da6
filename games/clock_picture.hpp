// The two pictures of the clock-kicking game: the grandfather clock and the
// stick figure that kicks it.
#pragma once

#include "console/console.hpp"

namespace gz::clock_art {

void draw_clock(Console& con);
void draw_figure(Console& con, int body_color);

}  // namespace gz::clock_art
