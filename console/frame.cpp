// Turns the console's memory into the picture the user sees.
#include "console/frame.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/glyphs.hpp"

namespace gz {

// Builds a picture of palette indices, 200 rows high, from whichever store the console's mode
// uses. In graphics the pixel buffer is mapped entry by entry, so it must hold no more than width
// times 200 entries. In text each cell grows into an 8 by 8 block of its foreground and
// background.
void make_frame(const Console& con, Frame& out) {
    out.height = 200;
    if (con.graphics()) {
        out.width = con.width();
        out.colours.resize(static_cast<std::size_t>(out.width) * out.height);
        const auto& px = con.pixels();
        const std::uint8_t zero = static_cast<std::uint8_t>(con.background());
        // Two plain loops, so that each runs many pixels at a time.
        if (con.mode() == 2)
            std::transform(px.begin(), px.end(), out.colours.begin(),
                           [](std::uint8_t v) { return static_cast<std::uint8_t>(v ? 15 : 0); });
        else
            std::transform(px.begin(), px.end(), out.colours.begin(),
                           [zero](std::uint8_t v) { return v ? v : zero; });
        return;
    }
    out.width = con.columns() * 8;
    out.colours.resize(static_cast<std::size_t>(out.width) * out.height);
    // Rows and columns count from 1, so the cell at row 2, column 3 starts at x 16, y 8.
    // Console::rows times 8 must not exceed the height of 200, or the writes run past the buffer.
    for (int row = 1; row <= Console::rows; ++row)
        for (int col = 1; col <= con.columns(); ++col) {
            const Cell c = con.cell(row, col);
            const Glyph& g = glyphs[c.ch];
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    out.colours[static_cast<std::size_t>((row - 1) * 8 + r) * out.width + (col - 1) * 8 + b] =
                        (g[r] & (0x80 >> b)) ? c.fg : c.bg;
        }
}

Frame make_frame(const Console& con) {
    Frame f;
    make_frame(con, f);
    return f;
}

}  // namespace gz
