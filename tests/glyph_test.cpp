// The code page 437 glyphs: every code its own shape, the double box lines double.
#include <gtest/gtest.h>

#include <vector>

#include "console/frame.hpp"
#include "console/glyphs.hpp"
#include "tests/flow_bench.hpp"

namespace gz::test {
namespace {

// Rows of a glyph with any pixel lit.
std::vector<int> lit_rows(const Glyph& g) {
    std::vector<int> rows;
    for (int r = 0; r < 8; ++r)
        if (g[static_cast<std::size_t>(r)]) rows.push_back(r);
    return rows;
}

// Columns of a glyph with any pixel lit.
std::vector<int> lit_columns(const Glyph& g) {
    std::uint8_t any = 0;
    // Folds the eight rows into one byte whose top bit is the leftmost column, so 0x80 >> b picks
    // column b. A glyph whose rows are all 0x14 gives columns 3 and 5, which runs() counts as two
    // lines.
    for (std::uint8_t row : g) any |= row;
    std::vector<int> columns;
    for (int b = 0; b < 8; ++b)
        if (any & (0x80 >> b)) columns.push_back(b);
    return columns;
}

// Runs of neighbouring entries.
int runs(const std::vector<int>& v) {
    // A run begins at the first entry and wherever a value is not one more than the entry before,
    // so the input must be ascending, as both helpers above return it. {2, 3, 5} gives 2 and an
    // empty list 0.
    int n = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i == 0 || v[i] != v[i - 1] + 1) ++n;
    return n;
}

TEST(Glyphs, CodesThatLookDifferentHaveDifferentGlyphs) {
    struct Pair {
        int a, b;
        const char* what;
    };
    const Pair pairs[] = {
        {196, 205, "single and double horizontal"}, {179, 186, "single and double vertical"},
        {218, 201, "down and right"},               {191, 187, "down and left"},
        {192, 200, "up and right"},                 {217, 188, "up and left"},
        {195, 204, "vertical and right"},           {180, 185, "vertical and left"},
        {194, 203, "down and horizontal"},          {193, 202, "up and horizontal"},
        {197, 206, "vertical and horizontal"},      {181, 182, "double left, double vertical"},
        {198, 199, "double right, double vertical"}, {207, 208, "double horizontal, double up"},
        {209, 210, "double horizontal, double down"}, {215, 216, "double vertical, double horizontal"},
        {224, 225, "alpha and sharp s"},            {226, 195, "gamma and vertical and right"},
        {227, 240, "pi and identical to"},          {234, 217, "omega and up and left"},
        {237, 246, "phi and division"},             {228, 235, "capital sigma and delta"},
        {24, 30, "up arrow and up triangle"},       {25, 31, "down arrow and down triangle"},
    };
    // The next test covers these pairs as well; here a failure also names the two shapes that were
    // confused.
    for (const Pair& p : pairs)
        EXPECT_NE(glyphs[static_cast<std::size_t>(p.a)], glyphs[static_cast<std::size_t>(p.b)])
            << p.a << " and " << p.b << ": " << p.what;
}

TEST(Glyphs, OnlyTheBlankCodesShareAGlyph) {
    const auto blank = [](int c) { return c == 0 || c == 32 || c == 255; };
    // These must really be empty, since the loop below skips pairs made of two blanks. A pair with
    // one blank is still compared, so an empty glyph at any other code fails.
    for (int c : {0, 32, 255}) EXPECT_TRUE(lit_rows(glyphs[static_cast<std::size_t>(c)]).empty()) << c;
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            if (!blank(a) || !blank(b)) {
                EXPECT_NE(glyphs[static_cast<std::size_t>(a)], glyphs[static_cast<std::size_t>(b)])
                    << a << " and " << b;
            }
}

TEST(Glyphs, DoubleLinesAreTwoLines) {
    const std::vector<int> rows = lit_rows(glyphs[205]);
    EXPECT_EQ(rows.size(), 2u);
    // Two lit rows alone could be one thick line; two runs as well mean a gap lies between them.
    // The vertical line is checked by runs only, so its strokes may be wider than a pixel.
    EXPECT_EQ(runs(rows), 2);
    EXPECT_EQ(runs(lit_columns(glyphs[186])), 2);
    EXPECT_EQ(runs(lit_rows(glyphs[196])), 1);
    EXPECT_EQ(runs(lit_columns(glyphs[179])), 1);
}

TEST(Glyphs, TheMainMenuLineShowsTwoSeparateRowsInEachCell) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::MainMenu));
    const Frame f = make_frame(b.con());
    for (int col = 22; col < 22 + 36; ++col) {
        std::vector<int> rows;
        for (int r = 0; r < 8; ++r) {
            bool lit = false;
            // Console columns count from 1, so column 22 begins at pixel 168; y starts at 56, the
            // eighth text row. Any colour but 0 counts as ink.
            for (int x = 0; x < 8; ++x) lit = lit || f.at((col - 1) * 8 + x, 7 * 8 + r) != 0;
            if (lit) rows.push_back(r);
        }
        EXPECT_EQ(rows.size(), 2u) << "column " << col;
        EXPECT_EQ(runs(rows), 2) << "column " << col;
    }
}

}  // namespace
}  // namespace gz::test
