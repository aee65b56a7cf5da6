// The console's frame scaled into a window's pixel buffer on the CPU: each
// pixel copied a whole number of times, then blended linearly down to the
// 4:3 picture, so pixels stay crisp and rows even at any size. Any box of the
// buffer can be drawn on its own, so a frame costs what changed in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/frame.hpp"
#include "realtime/geometry.hpp"

namespace gz {

// A buffer of 32-bit pixels with 8 bits per channel, in any channel order.
struct Canvas {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0;
    int h = 0;
};

// The box of `a` that differs from `b` in source pixels; empty when they are
// the same, the whole of `a` when their sizes differ.
Area changed_box(const Frame& a, const Frame& b);

// The smallest box holding both (an empty one adds nothing).
Area box_union(const Area& a, const Area& b);
Area box_intersection(const Area& a, const Area& b);

class Scaler {
public:
    // The 16 console colours as the buffer stores them.
    void set_palette(const std::array<std::uint32_t, 16>& colours) { palette_ = colours; }

    // Lays a frame_w by frame_h picture out in an out_w by out_h buffer.
    // Cheap when nothing changed.
    void layout(int frame_w, int frame_h, int out_w, int out_h);
    const Area& picture() const { return picture_; }
    int frame_w() const { return frame_w_; }
    int frame_h() const { return frame_h_; }

    // The buffer's box that shows the frame's box `source` (frame pixels).
    Area window_box(const Area& source) const;
    // Draws the part of the picture inside `box` (buffer pixels).
    void draw(const Frame& frame, const Canvas& canvas, const Area& box);
    // Black everywhere outside the picture.
    void draw_bars(const Canvas& canvas, std::uint32_t black) const;

private:
    // One output pixel's two source pixels and the weight (of 256) of the second.
    struct Tap {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int source, int out);
    const std::uint32_t* scaled_row(const Frame& frame, int row, int x0, int x1, int slot);

    std::array<std::uint32_t, 16> palette_{};
    int frame_w_ = 0;
    int frame_h_ = 0;
    int out_w_ = 0;
    int out_h_ = 0;
    Area picture_{};
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Two source rows scaled across, for the rows being blended.
    std::vector<std::uint32_t> line_[2];
    int line_row_[2] = {-1, -1};
};

}  // namespace gz
