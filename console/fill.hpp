// The fill of picture strings: a region bounded by one colour.
#pragma once

#include <cstdint>
#include <vector>

namespace gz {

class Console;

// Sets every pixel reachable from (x, y) through left, right, up and down
// neighbours that are not the border colour to `paint`, and returns how many
// were set; a start off the screen or on the border sets none. `seen` is
// scratch space that a caller may keep between fills.
long flood_fill(Console& con, std::vector<std::uint8_t>& seen, int x, int y, int paint, int border);

}  // namespace gz
