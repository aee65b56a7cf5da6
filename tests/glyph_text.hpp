// Reads text back from a graphics screen by matching each 8 by 8 cell to a glyph.
#pragma once

#include <string>

#include "console/console.hpp"
#include "console/glyphs.hpp"

namespace gz::test {

// Whether the 8 by 8 cell at row, column (1-based) holds the glyph of `ch`:
// its ink in `colour` (any colour but 0 when colour is any_ink), the rest colour 0.
inline constexpr int any_ink = -1;
inline bool cell_holds(const Console& c, int row, int column, unsigned char ch, int colour) {
    const int x0 = (column - 1) * 8, y0 = (row - 1) * 8;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            const bool lit = glyphs[ch][static_cast<std::size_t>(r)] & (0x80 >> b);
            const int p = c.pixel(x0 + b, y0 + r);
            if (p < 0) return false;
            if (lit ? (colour == any_ink ? p == 0 : p != colour) : p != 0) return false;
        }
    return true;
}

// The characters of `length` cells from row, column (1-based); a cell that is
// no glyph drawn in `colour` on colour 0 reads as '?'.
inline std::string glyph_text(const Console& c, int row, int column, int length, int colour) {
    std::string out;
    for (int k = 0; k < length; ++k) {
        char found = '?';
        for (int n = 32; n < 32 + 256 && found == '?'; ++n)  // printable first: blank reads as ' '
            if (cell_holds(c, row, column + k, static_cast<unsigned char>(n % 256), colour))
                found = static_cast<char>(n % 256);
        out += found;
    }
    return out;
}

}  // namespace gz::test
