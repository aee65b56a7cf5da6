// Terminal cells and the writer that sends only the ones that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gz {

// One terminal cell: a code page 437 character in two console colours.
struct TermCell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool operator==(const TermCell&) const = default;
};

struct Grid {
    int cols = 0;
    int rows = 0;
    std::vector<TermCell> cells;
    void resize(int c, int r) {
        cols = c;
        rows = r;
        cells.assign(static_cast<std::size_t>(c) * r, TermCell{});
    }
    TermCell& at(int col, int row) { return cells[static_cast<std::size_t>(row) * cols + col]; }
    const TermCell& at(int col, int row) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
};

// The SGR sequence for a console foreground and background: the terminal's
// 16 colours, or the console's own colours in 24 bits.
std::string colour_sequence(int fg, int bg, bool truecolor);
// The cursor to column `col`, row `row` (0-based).
std::string move_sequence(int col, int row);
// A code point as UTF-8.
void append_utf8(std::string& out, char32_t c);

// Writes a grid at a place on the terminal, each time only the cells that
// differ from what it wrote before, with as few moves and colour changes as
// it can.
class CellWriter {
public:
    explicit CellWriter(bool truecolor) : truecolor_(truecolor) {}

    void write(const Grid& next, int left, int top, std::string& out);
    // The terminal no longer shows what was written (cleared, resized, or
    // written over): the next write is whole, and sets its colours afresh.
    void forget();

private:
    bool truecolor_;
    Grid shown_;
    int left_ = -1;
    int top_ = -1;
    int fg_ = -1;
    int bg_ = -1;
};

}  // namespace gz
