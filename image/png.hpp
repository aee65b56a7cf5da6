// Writing a console frame to a PNG file, and reading a PNG back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame.hpp"

namespace gz {

// An RGB picture, three bytes per pixel, row by row, and its opacity, one
// byte per pixel (none: opaque).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> alpha;
    bool operator==(const Image&) const = default;
};

// scale: each pixel `scale` times. shape: the 4:3 picture the window shows,
// 320*scale by 240*scale whatever the mode.
Image picture(const Frame& frame, int scale, bool shape);

bool write_png(const std::string& path, const Image& image, std::string& error);
bool write_png(const std::string& path, const Frame& frame, int scale, bool shape, std::string& error);
// The picture as C++ source: `name`_width, `name`_height and `name`_rgba, the
// pixels as red, green, blue and opacity bytes, in namespace gz.
bool write_source(const std::string& path, const std::string& name, const Image& image, std::string& error);
// Any PNG, decoded to 8-bit RGB (opacity dropped).
bool read_png(const std::string& path, Image& image, std::string& error);

}  // namespace gz
