// Helpers for driving the menus and the farewell through the whole program.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless/bench.hpp"
#include "tests/routes.hpp"

namespace gz::test {

// A text expected on a text screen at a row and column, in colour 7 on black.
struct TextAt {
    int row;
    int column;
    std::string text;
};

inline std::string double_line_of(int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); }

// Bell tones sounded so far.
inline long bells(const Bench& b) {
    return std::count_if(b.tones().begin(), b.tones().end(),
                         [](const Tone& t) { return t.frequency == cost::bell_hz; });
}

// The whole 80 by 25 text screen holds exactly `texts`, all in colour 7 on black.
inline void expect_text_screen(const Console& c, const std::vector<TextAt>& texts) {
    ASSERT_EQ(c.mode(), 0);
    ASSERT_EQ(c.columns(), 80);
    std::vector<std::string> rows(Console::rows + 1, std::string(80, ' '));
    for (const TextAt& t : texts) rows[t.row].replace(t.column - 1, t.text.size(), t.text);
    for (int r = 1; r <= Console::rows; ++r) {
        EXPECT_EQ(c.row_text(r), rows[r]) << "row " << r;
        for (int col = 1; col <= 80; ++col) {
            const Cell cell = c.cell(r, col);
            EXPECT_EQ(cell.bg, 0) << r << "," << col;
            if (cell.ch != ' ') {
                EXPECT_EQ(cell.fg, 7) << r << "," << col;
            }
        }
    }
}

}  // namespace gz::test
