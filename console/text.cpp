// Text on the console: the cursor, printing, wrapping and scrolling, in text
// mode as cells and in graphics modes as 8x8 glyphs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "console/console.hpp"
#include "console/glyphs.hpp"

namespace gz {

namespace {

constexpr int last_row = 24;  // the rows that printing and scrolling use

// Each glyph row's eight bits as eight bytes, 0xFF where the bit is set
// (leftmost first): a row of pixels is its bytes masked with the colour.
using PixelRow = std::array<std::uint8_t, 8>;
constexpr std::array<PixelRow, 256> row_masks = [] {
    std::array<PixelRow, 256> t{};
    for (int bits = 0; bits < 256; ++bits)
        for (int c = 0; c < 8; ++c) t[bits][c] = (bits & (0x80 >> c)) ? 0xFF : 0;
    return t;
}();

}  // namespace

void Console::locate(double row, double column) {
    busy();
    cursor_row_ = std::clamp(whole(row), 1, last_row);
    cursor_col_ = std::clamp(whole(column), 1, columns_);
}

void Console::print_text(std::string_view text) { write_text(text, false); }

void Console::print_line(std::string_view text) { write_text(text, true); }

void Console::write_text(std::string_view text, bool line_end) {
    busy();
    const long room = long{columns_} - cursor_col_ + 1;
    if (static_cast<long>(text.size()) > room && cursor_col_ != 1) new_line();
    for (char ch : text) put_char(static_cast<std::uint8_t>(ch));
    if (line_end) new_line();
    charge_draw(static_cast<long>(text.size()) * cell_units() + pending_pixels_);
    pending_pixels_ = 0;
}

void Console::put_char(std::uint8_t ch) {
    if (cursor_col_ > columns_) new_line();
    write_cell(cursor_row_, cursor_col_, ch);
    ++cursor_col_;
}

void Console::new_line() {
    cursor_col_ = 1;
    if (cursor_row_ >= last_row)
        scroll();
    else
        ++cursor_row_;
}

void Console::write_cell(int row, int column, std::uint8_t ch) {
    touch();
    if (!graphics()) {
        Cell& cell = cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
        cell.ch = ch;
        cell.fg = static_cast<std::uint8_t>(fg_);
        cell.bg = static_cast<std::uint8_t>(bg_);
        return;
    }
    const Glyph& g = glyphs[ch];
    const int x0 = (column - 1) * 8;
    const int y0 = (row - 1) * 8;
    const std::uint64_t on = 0x0101010101010101u * static_cast<std::uint8_t>(fg_);
    // Row by row: one checked copy of eight pixels under the address sanitizer.
    std::uint8_t* at = &pixels_[static_cast<std::size_t>(y0) * width_ + x0];
    for (int r = 0; r < 8; ++r, at += width_) {
        std::uint64_t row;
        std::memcpy(&row, row_masks[g[r]].data(), sizeof row);
        row &= on;
        std::memcpy(at, &row, sizeof row);
    }
}

void Console::scroll() {
    touch();
    if (!graphics()) {
        auto first = cells_.begin();
        std::move(first + columns_, first + static_cast<long>(columns_) * last_row, first);
        blank_cells(static_cast<std::size_t>(columns_) * (last_row - 1), static_cast<std::size_t>(columns_) * last_row);
        pending_pixels_ += long{columns_} * last_row * cell_units();
        return;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * 8;
    std::uint8_t* p = pixels_.data();
    std::memmove(p, p + row_bytes, row_bytes * (last_row - 1));
    std::memset(p + row_bytes * (last_row - 1), 0, row_bytes);
    pending_pixels_ += static_cast<long>(row_bytes) * last_row;
}

}  // namespace gz
