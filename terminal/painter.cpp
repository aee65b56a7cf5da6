// What the terminal shows of the console.
#include "terminal/painter.hpp"

#include <algorithm>

#include "terminal/half_blocks.hpp"

namespace gz {

namespace {

constexpr std::string_view clear_sequence = "\x1b[0m\x1b[2J";

}  // namespace

void Painter::resize(const TtySize& size) {
    size_ = size;
    shown_ = Kind::none;
    cursor_on_ = false;
}

bool Painter::use_sixel(bool on) {
    if (on == sixel_on_) return false;
    sixel_on_ = on;
    shown_ = Kind::none;
    return true;
}

std::string Painter::too_small() {
    cursor_on_ = false;
    std::string s(clear_sequence);
    s += "\x1b[?25l";
    s += move_sequence(0, 0) + "Too small: " + std::to_string(size_.cols) + 'x' + std::to_string(size_.rows);
    s += move_sequence(0, 1) + "GIZZARD needs " + std::to_string(least_cols) + 'x' + std::to_string(least_rows);
    return s;
}

Painter::Kind Painter::kind_of(const Console& con) const {
    if (!con.graphics()) return Kind::text;
    return sixel_on_ && size_.width > 0 && size_.height > 0 ? Kind::sixel : Kind::blocks;
}

void Painter::paint(const Console& con, const Frame& frame, bool frame_changed, std::string& out) {
    const Kind kind = kind_of(con);
    const std::size_t before = out.size();
    if (kind != shown_) {
        out += clear_sequence;
        cells_.forget();
        sixel_.forget();
        shown_ = kind;
        frame_changed = true;
    }
    if (frame_changed) {
        switch (kind) {
            case Kind::text:
                paint_text(con, out);
                break;
            case Kind::blocks: {
                // Cells are taken to be twice as tall as wide unless the terminal says.
                const double aspect = size_.width > 0 && size_.height > 0
                                          ? (static_cast<double>(size_.height) / size_.rows) /
                                                (static_cast<double>(size_.width) / size_.cols)
                                          : 2.0;
                const CellSize fit = fit_blocks({size_.cols, size_.rows}, aspect);
                half_blocks(frame, fit, grid_);
                cells_.write(grid_, (size_.cols - fit.cols) / 2, (size_.rows - fit.rows) / 2, out);
                break;
            }
            case Kind::sixel: {
                // The cells' area, without the border a terminal may count in its
                // pixels. The last row stays free: a picture that reached it would
                // scroll the screen.
                const int cell_w = size_.width / size_.cols, cell_h = size_.height / size_.rows;
                sixel_.write(frame, fit_sixel(size_.cols * cell_w, (size_.rows - 1) * cell_h, cell_w, cell_h), out);
                break;
            }
            case Kind::none:
                break;
        }
    }
    paint_cursor(con, out.size() != before, out);
}

void Painter::paint_text(const Console& con, std::string& out) {
    const int wide = con.columns() == 40 ? 2 : 1;  // 40 columns: each cell its character and a blank
    grid_.resize(con.columns() * wide, Console::rows);
    for (int row = 0; row < Console::rows; ++row)
        for (int col = 0; col < con.columns(); ++col) {
            const Cell c = con.cell(row + 1, col + 1);
            grid_.at(col * wide, row) = {c.ch, c.fg, c.bg};
            if (wide == 2) grid_.at(col * 2 + 1, row) = {' ', c.fg, c.bg};
        }
    left_ = (size_.cols - grid_.cols) / 2;
    top_ = (size_.rows - grid_.rows) / 2;
    cells_.write(grid_, left_, top_, out);
}

// The console's cursor while a line is typed in text mode, as the terminal's
// cursor, which blinks by itself: nothing is written while it only blinks.
void Painter::paint_cursor(const Console& con, bool moved, std::string& out) {
    const bool on = !con.graphics() && con.reading_line();
    if (on) {
        const Point at = con.cursor();
        const int wide = con.columns() == 40 ? 2 : 1;
        const int col = left_ + (std::clamp(at.x, 1, con.columns()) - 1) * wide;
        const int row = top_ + std::clamp(at.y, 1, Console::rows) - 1;
        if (moved || col != cursor_col_ || row != cursor_row_ || !cursor_on_) out += move_sequence(col, row);
        if (!cursor_on_) out += "\x1b[?25h";
        cursor_col_ = col;
        cursor_row_ = row;
    } else if (cursor_on_) {
        out += "\x1b[?25l";
    }
    cursor_on_ = on;
}

}  // namespace gz
