// Terminal cells and the writer that sends only the ones that changed.
#include "terminal/cells.hpp"

#include <array>

#include "console/palette.hpp"
#include "realtime/cp437.hpp"

namespace gz {

namespace {

// The console's colours 0 to 7 in the terminal's order (black, red, green,
// yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> ansi_of = {0, 4, 2, 6, 1, 5, 3, 7};

// Base 38 sets the foreground and 48 the background. The top byte of rgb is not masked, so it must
// be 0: 0xFF8000 with base 38 gives 38;2;255;128;0.
void append_rgb(std::string& out, int base, std::uint32_t rgb) {
    out += std::to_string(base) + ";2;" + std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
}

}  // namespace

std::string colour_sequence(int fg, int bg, bool truecolor) {
    std::string s = "\x1b[";
    if (truecolor) {
        append_rgb(s, 38, palette[fg & 15]);
        s += ';';
        append_rgb(s, 48, palette[bg & 15]);
    } else {
        // Bit 3 picks the bright range and the low three bits the hue: foreground 9 is 90 +
        // ansi_of[1] = 94.
        s += std::to_string((fg & 8 ? 90 : 30) + ansi_of[fg & 7]) + ';' +
             std::to_string((bg & 8 ? 100 : 40) + ansi_of[bg & 7]);
    }
    return s + 'm';
}

std::string move_sequence(int col, int row) {
    // The terminal counts rows and columns from 1 and takes the row first.
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes, of 4, 6 and 6 bits: 0x2580 becomes E2 96 80.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void CellWriter::forget() {
    // An empty grid differs in size from any grid with cells, which makes the next write whole; -1
    // matches no cell's colour.
    shown_ = Grid{};
    fg_ = bg_ = -1;
}

void CellWriter::write(const Grid& next, int left, int top, std::string& out) {
    // The size test also guards the comparison below: shown_ is indexed only when it has the same
    // shape as next.
    const bool whole = next.cols != shown_.cols || next.rows != shown_.rows || left != left_ || top != top_;
    left_ = left;
    top_ = top;
    for (int row = 0; row < next.rows; ++row) {
        int at = -1;  // the column the terminal's cursor stands at in this row, if known
        for (int col = 0; col < next.cols; ++col) {
            const TermCell& c = next.at(col, row);
            if (!whole && c == shown_.at(col, row)) continue;
            // Writing a cell moves the cursor one column on, so a run of changed cells needs one
            // move: changes in columns 3, 4 and 7 send two.
            if (at != col) out += move_sequence(left + col, top + row);
            // The colours carry over between calls, so other output that changes them must be
            // followed by forget().
            if (c.fg != fg_ || c.bg != bg_) {
                out += colour_sequence(c.fg, c.bg, truecolor_);
                fg_ = c.fg;
                bg_ = c.bg;
            }
            append_utf8(out, unicode_of(c.ch));
            at = col + 1;
        }
    }
    shown_ = next;
}

}  // namespace gz
