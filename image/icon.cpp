// The program's icon, drawn from the strokes of a part of the screen.
#include "image/icon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/palette.hpp"

namespace gz {

namespace {

// Draws the pixels of a screen area that differ from its corner colour as round, outlined pen dots
// in a square picture. draw_icon first finds the box these strokes fill, then scales and centres
// it, sorts the strokes into a grid of cells, and last samples the icon's pixels for their nearest
// stroke. The pen and outline widths are needed before all that, since they set the margin, the
// cell size and the choice between stroke and outline colour.
struct Stroke {
    double x, y;  // centre, in icon pixels
    std::uint32_t rgb;
};

// Samples per icon pixel and direction: small icons are drawn crisp, each
// pixel wholly stroke, outline or background, so that no stroke blurs.
int samples_for(int size) { return size <= 48 ? 1 : 4; }

}  // namespace

// Up to size 40 the floor of 1.25 pixels holds: size 16 would otherwise give 0.5, while size 64
// gives 2.
double icon_pen(int size) { return std::max(1.25, size / 32.0); }
double icon_outline(int size) { return std::max(0.5, size / 64.0); }

Image draw_icon(const Frame& frame, Crop area, int size, bool shape) {
    // The second corner is clamped from the first, so a reversed or outlying area still keeps one
    // pixel. The frame must not be empty.
    area.x1 = std::clamp(area.x1, 0, frame.width - 1);
    area.x2 = std::clamp(area.x2, area.x1, frame.width - 1);
    area.y1 = std::clamp(area.y1, 0, frame.height - 1);
    area.y2 = std::clamp(area.y2, area.y1, frame.height - 1);
    const int ground = frame.at(area.x1, area.y1) & 15;
    // Both are distances from a stroke's centre, hence half the pen: size 64 gives pen 1 and reach
    // 2.
    const double pen = icon_pen(size) / 2, reach = pen + icon_outline(size);

    // The strokes' pixel centres fill the square less the reach of the pen and outline.
    int sx1 = area.x2, sx2 = area.x1, sy1 = area.y2, sy2 = area.y1;
    for (int y = area.y1; y <= area.y2; ++y)
        for (int x = area.x1; x <= area.x2; ++x)
            if ((frame.at(x, y) & 15) != ground)
                sx1 = std::min(sx1, x), sx2 = std::max(sx2, x), sy1 = std::min(sy1, y), sy2 = std::max(sy2, y);
    Image img;
    img.width = img.height = size;
    img.rgb.assign(static_cast<std::size_t>(size) * size * 3, 0);
    img.alpha.assign(static_cast<std::size_t>(size) * size, 0);
    if (sx1 > sx2) return img;
    const double unit_w = shape ? 320.0 / frame.width : 1.0;
    const double unit_h = shape ? 240.0 / frame.height : 1.0;
    const double span_w = (sx2 - sx1) * unit_w, span_h = (sy2 - sy1) * unit_h;
    const double room = size - 2 * reach;
    // One factor for both directions keeps the proportions. A lone pixel has spans of 0, where
    // 1e-9 prevents a division by zero and left and top put it in the middle.
    const double k = room / std::max({span_w, span_h, 1e-9});
    const double left = (size - span_w * k) / 2, top = (size - span_h * k) / 2;

    // Strokes sorted into cells as wide as the reach, so each sample looks at 3 by 3 cells.
    const int cells = std::max(1, static_cast<int>(size / reach));
    // The count was rounded down, so several cells are each at least as wide as the reach: size 16
    // has reach 1.125 and 14 cells of about 1.14. Narrower ones would let the search miss strokes.
    const double cell = static_cast<double>(size) / cells;
    std::vector<std::vector<Stroke>> grid(static_cast<std::size_t>(cells) * cells);
    auto cell_of = [&](double v) { return std::clamp(static_cast<int>(v / cell), 0, cells - 1); };
    for (int y = sy1; y <= sy2; ++y)
        for (int x = sx1; x <= sx2; ++x) {
            const int c = frame.at(x, y) & 15;
            if (c == ground) continue;
            const Stroke s{left + (x - sx1) * unit_w * k, top + (y - sy1) * unit_h * k, palette[c]};
            grid[static_cast<std::size_t>(cell_of(s.y)) * cells + cell_of(s.x)].push_back(s);
        }

    const std::uint32_t outline = palette[ground];
    const int samples = samples_for(size);
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            double sum[3] = {0, 0, 0}, covered = 0;
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const double px = ox + (i + 0.5) / samples, py = oy + (j + 0.5) / samples;
                    // Starting from the squared reach leaves `nearest` null for a sample outside
                    // every outline.
                    double best = reach * reach;
                    const Stroke* nearest = nullptr;
                    for (int cy = std::max(0, cell_of(py) - 1); cy <= std::min(cells - 1, cell_of(py) + 1); ++cy)
                        for (int cx = std::max(0, cell_of(px) - 1); cx <= std::min(cells - 1, cell_of(px) + 1); ++cx)
                            for (const Stroke& s : grid[static_cast<std::size_t>(cy) * cells + cx]) {
                                const double d = (s.x - px) * (s.x - px) + (s.y - py) * (s.y - py);
                                if (d <= best) best = d, nearest = &s;
                            }
                    if (!nearest) continue;
                    const std::uint32_t c = best <= pen * pen ? nearest->rgb : outline;
                    sum[0] += c >> 16 & 255;
                    sum[1] += c >> 8 & 255;
                    sum[2] += c & 255;
                    covered += 1;
                }
            if (covered == 0) continue;
            const std::size_t at = static_cast<std::size_t>(oy) * size + ox;
            // The average leaves out uncovered samples, so edges keep their full colour and
            // opacity alone carries the coverage: 4 of 16 samples give 64.
            for (int ch = 0; ch < 3; ++ch) img.rgb[at * 3 + ch] = static_cast<std::uint8_t>(std::lround(sum[ch] / covered));
            img.alpha[at] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (samples * samples)));
        }
    return img;
}

}  // namespace gz
