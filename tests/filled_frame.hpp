// A 200-row frame of one colour, for the tests of what is made of frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/frame.hpp"

namespace gz::test {

inline Frame filled_frame(int width, int colour) {
    Frame f;
    f.width = width;
    f.height = 200;
    f.colours.assign(static_cast<std::size_t>(width) * 200, static_cast<std::uint8_t>(colour));
    return f;
}

}  // namespace gz::test
