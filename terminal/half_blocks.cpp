// A picture from Unicode half blocks.
#include "terminal/half_blocks.hpp"

#include <algorithm>
#include <array>

namespace gz {

namespace {

// The code page 437 number, as TermCell holds it; CellWriter turns it into Unicode.
constexpr std::uint8_t upper_half_block = 0xDF;
constexpr int ink_weight = 3;

// On a tie the lowest colour number wins, as max_element returns the first maximum.
int ground_of(const Frame& f) {
    std::array<long, 16> n{};
    for (std::uint8_t c : f.colours) ++n[c & 15];
    return static_cast<int>(std::max_element(n.begin(), n.end()) - n.begin());
}

// The colour of frame pixels [x0, x1) by [y0, y1).
std::uint8_t area_colour(const Frame& f, int x0, int x1, int y0, int y1, int ground) {
    std::array<int, 16> n{};
    // With more cells than pixels a range can be empty; it then still reads one pixel.
    for (int y = y0; y < std::max(y1, y0 + 1); ++y)
        for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
            const int c = f.at(x, y) & 15;
            // Of 10 pixels, 3 of one ink score 9 and beat 7 of ground.
            n[c] += c == ground ? 1 : ink_weight;
        }
    return static_cast<std::uint8_t>(std::max_element(n.begin(), n.end()) - n.begin());
}

}  // namespace

CellSize fit_blocks(CellSize room, double aspect) {
    // A picture w cells wide and h tall has the shape w / (h * aspect) = 4 / 3.
    int rows = room.rows;
    // Height decides first, then width if that is too wide. With aspect 2, a room of 80x25 gives
    // 66x25; 80x40 would need 106 columns, so it gives 80x30.
    int cols = static_cast<int>(rows * aspect * 4 / 3);
    if (cols > room.cols) {
        cols = room.cols;
        rows = static_cast<int>(cols * 3 / (4 * aspect));
    }
    return {std::max(cols, 1), std::max(rows, 1)};
}

void half_blocks(const Frame& f, CellSize size, Grid& out) {
    out.resize(size.cols, size.rows);
    const int ground = ground_of(f);
    const int halves = size.rows * 2;
    for (int row = 0; row < size.rows; ++row)
        for (int col = 0; col < size.cols; ++col) {
            // Multiplying before dividing makes neighbouring cells share their edges, with no
            // pixel skipped: 320 pixels over 66 columns gives widths of 4 or 5.
            const int x0 = col * f.width / size.cols, x1 = (col + 1) * f.width / size.cols;
            auto y = [&](int half) { return half * f.height / halves; };
            TermCell& c = out.at(col, row);
            c.ch = upper_half_block;
            c.fg = area_colour(f, x0, x1, y(row * 2), y(row * 2 + 1), ground);
            c.bg = area_colour(f, x0, x1, y(row * 2 + 1), y(row * 2 + 2), ground);
        }
}

}  // namespace gz
