// Writing a console frame to a PNG file.
#pragma once

#include <string>

#include "console/frame.hpp"

namespace gz {

// scale: each pixel `scale` times. shape: the 4:3 picture the window shows,
// 320*scale by 240*scale whatever the mode.
bool write_png(const std::string& path, const Frame& frame, int scale, bool shape, std::string& error);

}  // namespace gz
