// Enlarging a frame, and fitting a part of one into a square by area averaging.
#include "image/fit.hpp"

#include <algorithm>
#include <cmath>

#include "console/palette.hpp"

namespace gz {

// Resizes frames in two ways. Enlarging repeats whole pixels and keeps colour numbers, with
// source_of giving the frame column or row behind each output one. Fitting into a square averages
// RGB values by covered area instead, so it gives an image with colours outside the palette.
Point enlarged_size(const Frame& frame, int scale, bool shape) {
    return shape ? Point{320 * scale, 240 * scale} : Point{frame.width * scale, frame.height * scale};
}

std::vector<int> source_of(int frame_size, int enlarged_size) {
    std::vector<int> out(static_cast<std::size_t>(enlarged_size));
    for (int i = 0; i < enlarged_size; ++i)
        out[i] = static_cast<int>(static_cast<long>(i) * frame_size / enlarged_size);
    return out;
}

Frame enlarge(const Frame& frame, int scale, bool shape) {
    const Point size = enlarged_size(frame, scale, shape);
    Frame out{size.x, size.y, std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * size.y)};
    const std::vector<int> from_x = source_of(frame.width, out.width), from_y = source_of(frame.height, out.height);
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = out.colours.data() + static_cast<std::size_t>(y) * out.width;
        // Repeated rows are copied instead of looked up again; this needs the row above to be
        // complete already.
        if (y > 0 && from_y[y] == from_y[y - 1]) {
            std::copy(row - out.width, row, row);  // the same frame row as the one above
            continue;
        }
        const std::uint8_t* src = frame.colours.data() + static_cast<std::size_t>(from_y[y]) * frame.width;
        for (int x = 0; x < out.width; ++x) row[x] = static_cast<std::uint8_t>(src[from_x[x]] & 15);
    }
    return out;
}

Image fit_square(const Frame& frame, Crop area, int size, bool shape) {
    // Each second corner is clamped from the first one up, so even a reversed or outlying area
    // keeps at least one pixel and the divisions below have no zero size.
    area.x1 = std::clamp(area.x1, 0, frame.width - 1);
    area.x2 = std::clamp(area.x2, area.x1, frame.width - 1);
    area.y1 = std::clamp(area.y1, 0, frame.height - 1);
    area.y2 = std::clamp(area.y2, area.y1, frame.height - 1);
    const int aw = area.x2 - area.x1 + 1, ah = area.y2 - area.y1 + 1;
    // Size of one frame pixel on the window, in units where a 320-wide mode's pixel is 1 wide.
    const double unit_w = shape ? 320.0 / frame.width : 1.0;
    const double unit_h = shape ? 240.0 / frame.height : 1.0;
    // The longer side decides the scale. A 20 by 10 area of a 640 by 200 frame in window shape is
    // 10 by 12 units; for size 48, k is 4, a frame pixel is 2 by 4.8 output pixels, and 4 columns
    // are left free on each side.
    const double k = size / std::max(aw * unit_w, ah * unit_h);  // output pixels per unit
    const double px_w = k * unit_w, px_h = k * unit_h;          // one frame pixel, in output pixels
    const double left = (size - aw * px_w) / 2, top = (size - ah * px_h) / 2;
    const std::uint32_t margin = palette[frame.at(area.x1, area.y1) & 15];

    auto colour = [&](int ax, int ay) {
        if (ax < 0 || ay < 0 || ax >= aw || ay >= ah) return margin;
        return palette[frame.at(area.x1 + ax, area.y1 + ay) & 15];
    };

    Image img;
    img.width = img.height = size;
    img.rgb.resize(static_cast<std::size_t>(size) * size * 3);
    std::uint8_t* p = img.rgb.data();
    for (int oy = 0; oy < size; ++oy) {
        // Output edges are mapped back into the area, so they may fall between frame pixels or, in
        // the margins, outside it.
        const double y0 = (oy - top) / px_h, y1 = (oy + 1 - top) / px_h;  // in area pixels
        for (int ox = 0; ox < size; ++ox) {
            const double x0 = (ox - left) / px_w, x1 = (ox + 1 - left) / px_w;
            double sum[3] = {0, 0, 0}, total = 0;
            for (int ay = static_cast<int>(std::floor(y0)); ay < y1; ++ay) {
                const double wy = std::min<double>(ay + 1, y1) - std::max<double>(ay, y0);
                for (int ax = static_cast<int>(std::floor(x0)); ax < x1; ++ax) {
                    // The weight is the overlap of the two pixels. If an output pixel spans 0.5 to
                    // 2 across, frame column 0 counts half and column 1 fully.
                    const double w = wy * (std::min<double>(ax + 1, x1) - std::max<double>(ax, x0));
                    const std::uint32_t c = colour(ax, ay);
                    sum[0] += w * (c >> 16 & 255);
                    sum[1] += w * (c >> 8 & 255);
                    sum[2] += w * (c & 255);
                    total += w;
                }
            }
            // Dividing by the weights actually added keeps the average within 0 to 255.
            for (double s : sum) *p++ = static_cast<std::uint8_t>(std::lround(s / total));
        }
    }
    return img;
}

}  // namespace gz
