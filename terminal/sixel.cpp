// A picture as sixel images.
#include "terminal/sixel.hpp"

#include <algorithm>
#include <array>

#include "console/palette.hpp"
#include "terminal/cells.hpp"

namespace gz {

namespace {

// Turns a frame into sixel text and sends it only when needed. SixelWriter::write compares the
// frame and its place with those last sent; on a difference it appends a cursor move and one image
// from sixel_band. That function scales the frame to colour numbers, defines the colours in use,
// then draws strips of six rows, one pass for each colour present.
void append_run(std::string& out, int count, char c) {
    if (count <= 0) return;
    // A counted run takes at least three characters, so "!3A" would save nothing over "AAA".
    if (count > 3)
        out += '!' + std::to_string(count) + c;
    else
        out.append(static_cast<std::size_t>(count), c);
}

}  // namespace

SixelPlace fit_sixel(int width, int height, int cell_width, int cell_height) {
    SixelPlace p;
    p.cell_height = std::max(cell_height, 1);
    // An area of 1000 by 600 gives min(1000, 800) = 800 by 600; with cells 8 wide, the column is
    // 200 / 2 / 8 = 12.
    p.width = std::min(width, height * 4 / 3);
    p.height = p.width * 3 / 4;
    p.col = (width - p.width) / 2 / std::max(cell_width, 1);
    p.row = (height - p.height) / 2 / p.cell_height;
    return p;
}

std::string sixel_band(const Frame& f, const SixelPlace& place, int y0, int y1) {
    const int w = place.width, h = y1 - y0;
    std::vector<int> src_x(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) src_x[static_cast<std::size_t>(x)] = x * f.width / w;
    // Aspect 1:1, transparent unset bits, then the size and the colours used.
    std::string out = "\x1bP7;1;0q\"1;1;" + std::to_string(w) + ';' + std::to_string(h);
    std::array<bool, 16> used{};
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Scaled against the whole picture's height, not the band's, so that bands cut at any y0
        // line up.
        const int sy = (y0 + y) * f.height / place.height;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t c = f.at(src_x[static_cast<std::size_t>(x)], sy) & 15;
            rows[static_cast<std::size_t>(y) * w + x] = c;
            used[c] = true;
        }
    }
    for (int c = 0; c < 16; ++c) {
        if (!used[static_cast<std::size_t>(c)]) continue;
        const std::uint32_t rgb = palette[static_cast<std::size_t>(c)];
        // Sixel colours are percentages; adding 127 rounds to the nearest: 170 gives 17127 / 255 =
        // 67.
        auto pct = [](std::uint32_t v) { return std::to_string((v * 100 + 127) / 255); };
        out += '#' + std::to_string(c) + ";2;" + pct(rgb >> 16) + ';' + pct((rgb >> 8) & 0xFF) + ';' + pct(rgb & 0xFF);
    }
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(w));
    for (int top = 0; top < h; top += 6) {
        const int n = std::min(6, h - top);
        bool first = true;
        for (int c = 0; c < 16; ++c) {
            bool any = false;
            for (int x = 0; x < w; ++x) {
                std::uint8_t b = 0;
                for (int k = 0; k < n; ++k)
                    if (rows[static_cast<std::size_t>(top + k) * w + x] == c) b |= static_cast<std::uint8_t>(1 << k);
                bits[static_cast<std::size_t>(x)] = b;
                any = any || b;
            }
            if (!any) continue;
            // '$' goes back to the left edge of the same strip, so the next colour fills pixels
            // the earlier ones left unset.
            if (!first) out += '$';
            first = false;
            out += '#' + std::to_string(c);
            int run = 0;
            char last = 0;
            for (int x = 0; x < w; ++x) {
                // The top row is bit 0: rows 0 and 2 set give 63 + 5, 'D'. No character is 0, so
                // the first column always starts a new run.
                const char ch = static_cast<char>(63 + bits[static_cast<std::size_t>(x)]);
                if (ch == last) {
                    ++run;
                    continue;
                }
                append_run(out, run, last);
                last = ch;
                run = 1;
            }
            if (last != 63) append_run(out, run, last);  // a blank end of line need not be sent
        }
        if (top + 6 < h) out += '-';
    }
    return out + "\x1b\\";
}

void SixelWriter::write(const Frame& f, const SixelPlace& place, std::string& out) {
    // Without this an unchanged frame would not be sent to its new place.
    if (!(place == place_)) forget();
    place_ = place;
    if (!shown_.colours.empty() && shown_.width == f.width && shown_.height == f.height && shown_.colours == f.colours)
        return;
    out += move_sequence(place.col, place.row);
    out += sixel_band(f, place, 0, place.height);
    shown_ = f;
}

}  // namespace gz
