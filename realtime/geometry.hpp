// Where the 4:3 picture goes in the window, and how big the window opens.
#pragma once

#include <algorithm>

namespace gz {

struct Area {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Area&) const = default;
};

// The largest 4:3 rectangle that fits the output, centred.
constexpr Area picture_area(int out_w, int out_h) {
    int w = out_w;
    int h = out_w * 3 / 4;
    if (h > out_h) {
        h = out_h;
        w = out_h * 4 / 3;
    }
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The whole factor by which `source` pixels are copied before the smooth
// scale to `target` pixels: the smallest that reaches the target, so that
// the smooth step only shrinks and blends nothing but the pixel edges.
constexpr int whole_factor(int source, int target) { return std::max(1, (target + source - 1) / source); }

// Room left on the desktop for a window manager's frame around the window.
inline constexpr int frame_room_w = 32;
inline constexpr int frame_room_h = 64;

// Window size as a multiple of 320 by 240: the largest whole one that fits
// the usable desktop with its frame, and at least 1.
constexpr int window_multiple(int usable_w, int usable_h) {
    return std::max(1, std::min((usable_w - frame_room_w) / 320, (usable_h - frame_room_h) / 240));
}

}  // namespace gz
