// The terminal's screen: code page 437 as UTF-8, colours as SGR, only
// changed cells written; half blocks and sixel images for the pictures.
#include <gtest/gtest.h>

#include <string>

#include "console/palette.hpp"
#include "realtime/cp437.hpp"
#include "terminal/cells.hpp"
#include "terminal/half_blocks.hpp"
#include "terminal/sixel.hpp"

namespace gz::test {
namespace {

std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

TEST(TerminalCells, CodePage437AsUtf8) {
    struct Case {
        unsigned char code;
        std::string text;
    };
    const Case cases[] = {
        {'A', "A"},           {0x00, " "},           {0x01, "\u263A"}, {0x03, "\u2665"}, {0x1B, "\u2190"},
        {0x7F, "\u2302"},     {0x80, "\u00C7"},      {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xCD, "\u2550"},
        {0xDB, "\u2588"},     {0xDF, "\u2580"},      {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(unicode_of(c.code)), c.text) << int(c.code);
    EXPECT_EQ(utf8(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(TerminalCells, ColoursInTheTerminalsOrderOrIn24Bits) {
    // Console blue, brown, light grey; dark grey, yellow, white; backgrounds likewise.
    EXPECT_EQ(colour_sequence(1, 0, false), "\x1b[34;40m");
    EXPECT_EQ(colour_sequence(6, 4, false), "\x1b[33;41m");
    EXPECT_EQ(colour_sequence(7, 3, false), "\x1b[37;46m");
    EXPECT_EQ(colour_sequence(8, 9, false), "\x1b[90;104m");
    EXPECT_EQ(colour_sequence(14, 15, false), "\x1b[93;107m");
    EXPECT_EQ(colour_sequence(14, 1, true), "\x1b[38;2;255;255;85;48;2;0;0;170m");
    EXPECT_EQ(colour_sequence(6, 8, true), "\x1b[38;2;170;85;0;48;2;85;85;85m");
}

Grid grid_of(int cols, int rows, TermCell fill) {
    Grid g;
    g.resize(cols, rows);
    for (TermCell& c : g.cells) c = fill;
    return g;
}

TEST(TerminalCells, WholeFirstThenOnlyChangedCells) {
    CellWriter w(false);
    Grid g = grid_of(3, 2, {'x', 7, 0});
    std::string out;
    w.write(g, 2, 1, out);
    // One move per row, one colour change in all.
    EXPECT_EQ(out, "\x1b[2;3H\x1b[37;40mxxx\x1b[3;3Hxxx");
    out.clear();
    w.write(g, 2, 1, out);
    EXPECT_EQ(out, "");
    g.at(1, 1) = {'y', 7, 0};
    g.at(2, 1) = {'z', 14, 1};
    w.write(g, 2, 1, out);
    EXPECT_EQ(out, "\x1b[3;4Hy\x1b[93;44mz");
    out.clear();
    g.at(0, 0) = {0xC9, 14, 1};  // the colours the writer left in force need no sequence
    w.write(g, 2, 1, out);
    EXPECT_EQ(out, "\x1b[2;3H\u2554");
    // Written elsewhere: whole again, its colours set afresh.
    out.clear();
    w.forget();
    w.write(g, 2, 1, out);
    EXPECT_EQ(out, "\x1b[2;3H\x1b[93;44m\u2554\x1b[37;40mxx\x1b[3;3Hxy\x1b[93;44mz");
    out.clear();
    w.write(g, 0, 0, out);  // moved: whole
    EXPECT_EQ(out.substr(0, 6), "\x1b[1;1H");
}

Frame frame_of(int w, int h, std::uint8_t fill) {
    Frame f;
    f.width = w;
    f.height = h;
    f.colours.assign(static_cast<std::size_t>(w) * h, fill);
    return f;
}

TEST(TerminalPictures, HalfBlocksFitFourByThree) {
    // Cells twice as tall as wide: 25 rows give 66 columns; a narrow terminal limits the width.
    EXPECT_EQ(fit_blocks({80, 25}, 2.0).cols, 66);
    EXPECT_EQ(fit_blocks({80, 25}, 2.0).rows, 25);
    EXPECT_EQ(fit_blocks({100, 50}, 2.0).cols, 100);
    EXPECT_EQ(fit_blocks({100, 50}, 2.0).rows, 37);
    EXPECT_EQ(fit_blocks({200, 60}, 2.5).cols, 200);
    EXPECT_EQ(fit_blocks({200, 60}, 2.5).rows, 60);
}

TEST(TerminalPictures, HalfBlocksTopOverBottomAndThinLinesKept) {
    Frame f = frame_of(320, 200, 1);  // blue ground
    for (int x = 0; x < 320; ++x)
        for (int y = 100; y < 200; ++y) f.colours[static_cast<std::size_t>(y) * 320 + x] = 4;  // red lower half
    for (int y = 0; y < 200; ++y) f.colours[static_cast<std::size_t>(y) * 320 + 10] = 14;  // one yellow column
    Grid g;
    half_blocks(f, {32, 10}, g);  // 10 by 10 pixels a cell, 5 rows a half
    ASSERT_EQ(g.cols, 32);
    ASSERT_EQ(g.rows, 10);
    EXPECT_EQ(g.at(5, 0), (TermCell{0xDF, 1, 1}));
    EXPECT_EQ(g.at(5, 9), (TermCell{0xDF, 4, 4}));
    // A 1-pixel line in a 10-pixel cell: counted three times, still a tenth; the ground wins.
    EXPECT_EQ(g.at(1, 0).fg, 1);
    Grid narrow;
    half_blocks(f, {160, 50}, narrow);  // 2 by 4 pixels a cell: the line is half a cell and shows
    EXPECT_EQ(narrow.at(5, 0), (TermCell{0xDF, 14, 14}));
    EXPECT_EQ(narrow.at(4, 0), (TermCell{0xDF, 1, 1}));
    EXPECT_EQ(narrow.at(4, 49), (TermCell{0xDF, 4, 4}));
}

TEST(TerminalPictures, HalfBlocksEdgeBetweenHalves) {
    Frame f = frame_of(320, 200, 0);
    for (int y = 4; y < 200; ++y)
        for (int x = 0; x < 320; ++x) f.colours[static_cast<std::size_t>(y) * 320 + x] = 15;
    Grid g;
    half_blocks(f, {40, 25}, g);  // 8 by 8 pixels a cell: the top half black, the bottom white
    EXPECT_EQ(g.at(0, 0), (TermCell{0xDF, 0, 15}));
    EXPECT_EQ(g.at(0, 1), (TermCell{0xDF, 15, 15}));
}

TEST(TerminalPictures, SixelFitIsFourByThreeOnWholeCells) {
    const SixelPlace p = fit_sixel(800, 480, 10, 20);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.col, 8);  // (800 - 640) / 2 pixels = 8 cells
    EXPECT_EQ(p.row, 0);
    const SixelPlace tall = fit_sixel(640, 960, 8, 16);
    EXPECT_EQ(tall.width, 640);
    EXPECT_EQ(tall.height, 480);
    EXPECT_EQ(tall.row, 15);
}

TEST(TerminalPictures, SixelBandEncodesColoursRunsAndRows) {
    Frame f = frame_of(4, 2, 1);
    f.colours[1] = 14;  // yellow at (1, 0)
    SixelPlace p{8, 8, 0, 0, 8};  // each pixel 2 by 4
    const std::string s = sixel_band(f, p, 0, 8);
    EXPECT_EQ(s.substr(0, 16), "\x1bP7;1;0q\"1;1;8;8");
    EXPECT_NE(s.find("#1;2;0;0;67"), std::string::npos);
    EXPECT_NE(s.find("#14;2;100;100;33"), std::string::npos);
    EXPECT_EQ(s.find("#4;"), std::string::npos) << "only the colours used are defined";
    // First six rows: blue but for columns 2 and 3 of the top four rows (bits 0-3), which are yellow.
    EXPECT_NE(s.find("#1~~oo!4~$"), std::string::npos);  // o = 63 + 48: rows 4 and 5
    EXPECT_NE(s.find("$#14??NN-"), std::string::npos);   // N = 63 + 15: rows 0 to 3; no blank end
    // Then a new sixel row of two pixel rows: bits 0 and 1.
    EXPECT_NE(s.find("-#1!8B"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
}

TEST(TerminalPictures, SixelWriterSendsTheWholePictureWhenItChanges) {
    Frame f = frame_of(320, 200, 1);
    const SixelPlace p = fit_sixel(640, 480, 8, 16);
    SixelWriter w;
    std::string out;
    auto images = [](const std::string& s) {
        int n = 0;
        for (std::size_t at = 0; (at = s.find("\x1bP", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    const std::string whole = "\x1b[1;1H\x1bP7;1;0q\"1;1;640;480#";
    w.write(f, p, out);
    EXPECT_EQ(images(out), 1);
    EXPECT_EQ(out.substr(0, whole.size()), whole);
    out.clear();
    w.write(f, p, out);
    EXPECT_EQ(out, "") << "nothing changed, nothing sent";
    // One pixel of frame row 100 (picture rows 240-242): the whole picture again,
    // for a terminal that keeps only its newest images.
    f.colours[static_cast<std::size_t>(100) * 320 + 5] = 14;
    w.write(f, p, out);
    EXPECT_EQ(images(out), 1);
    EXPECT_EQ(out.substr(0, whole.size()), whole);
    out.clear();
    w.forget();  // the terminal was cleared
    w.write(f, p, out);
    EXPECT_EQ(images(out), 1);
}

}  // namespace
}  // namespace gz::test
