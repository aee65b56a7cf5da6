// Reads text back from a graphics screen by matching each 8 by 8 cell to a glyph.
#pragma once

#include <string>

#include "console/console.hpp"
#include "console/glyphs.hpp"

namespace gz::test {

// The characters of `length` cells from row, column (1-based); a cell that is
// no glyph drawn in `colour` on colour 0 reads as '?'.
inline std::string glyph_text(const Console& c, int row, int column, int length, int colour) {
    std::string out;
    for (int k = 0; k < length; ++k) {
        const int x0 = (column - 1 + k) * 8, y0 = (row - 1) * 8;
        char found = '?';
        for (int n = 32; n < 32 + 256 && found == '?'; ++n) {  // printable first: blank reads as ' '
            const int ch = n % 256;
            bool same = true;
            for (int r = 0; r < 8 && same; ++r)
                for (int b = 0; b < 8 && same; ++b) {
                    const bool lit = glyphs[static_cast<std::size_t>(ch)][static_cast<std::size_t>(r)] & (0x80 >> b);
                    same = c.pixel(x0 + b, y0 + r) == (lit ? colour : 0);
                }
            if (same) found = static_cast<char>(ch);
        }
        out += found;
    }
    return out;
}

}  // namespace gz::test
