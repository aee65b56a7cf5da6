// The window's picture on the CPU: whole-factor copies then a linear blend,
// and a frame drawn box by box giving the same picture as drawn whole.
#include <gtest/gtest.h>

#include "console/palette.hpp"
#include "realtime/scaler.hpp"
#include "tests/filled_frame.hpp"

namespace gz::test {
namespace {

struct Buffer {
    int w, h;
    std::vector<std::uint32_t> px;
    Buffer(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, 0x123456) {}
    Canvas canvas() { return {px.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Scaler scaler_for(const Frame& f, int w, int h) {
    Scaler s;
    s.set_palette(palette);
    s.layout(f.width, f.height, w, h);
    return s;
}

TEST(WindowPicture, WholeFactorsCopyPixelsAndOnlyEdgesBlend) {
    // Columns 0-159 blue, 160-319 yellow; row 100 white.
    Frame f = filled_frame(320, 1);
    for (int y = 0; y < 200; ++y)
        for (int x = 160; x < 320; ++x) f.colours[static_cast<std::size_t>(y) * 320 + x] = 14;
    for (int x = 0; x < 320; ++x) f.colours[100 * 320 + x] = 15;
    Buffer b(960, 720);
    Scaler s = scaler_for(f, 960, 720);
    s.draw(f, b.canvas(), {0, 0, 960, 720});
    // Across, three times exactly: no blended column.
    EXPECT_EQ(b.at(479, 10), palette[1]);
    EXPECT_EQ(b.at(480, 10), palette[14]);
    // Down, 200 rows copied four times into 800, then shrunk to 720: row 100
    // covers rows 360 to 363.6 of the window; only its edge rows blend.
    EXPECT_EQ(b.at(10, 358), palette[1]);
    EXPECT_EQ(b.at(10, 361), palette[15]);
    EXPECT_EQ(b.at(10, 362), palette[15]);
    EXPECT_EQ(b.at(10, 365), palette[1]);
    int blended = 0;
    for (int y = 355; y < 370; ++y) {
        const std::uint32_t c = b.at(10, y);
        if (c != palette[1] && c != palette[15]) {
            ++blended;
            // Between blue 0x0000AA and white 0xFFFFFF in every channel.
            EXPECT_GE(c & 0xFF, 0xAAu);
            EXPECT_EQ((c >> 16) & 0xFF, (c >> 8) & 0xFF);
        }
    }
    EXPECT_LE(blended, 2);
    // The picture fills the window; nothing outside it was left to draw.
    EXPECT_EQ(s.picture(), (Area{0, 0, 960, 720}));
}

TEST(WindowPicture, BarsAreBlackAndThePictureCentred) {
    Frame f = filled_frame(640, 7);
    Buffer b(1280, 720);
    Scaler s = scaler_for(f, 1280, 720);
    EXPECT_EQ(s.picture(), (Area{160, 0, 960, 720}));
    s.draw_bars(b.canvas(), 0);
    s.draw(f, b.canvas(), {0, 0, 1280, 720});
    EXPECT_EQ(b.at(159, 300), 0u);
    EXPECT_EQ(b.at(160, 300), palette[7]);
    EXPECT_EQ(b.at(1119, 300), palette[7]);
    EXPECT_EQ(b.at(1120, 300), 0u);
}

TEST(WindowPicture, ChangedBoxHoldsEveryDifferentPixel) {
    Frame a = filled_frame(640, 0), b = a;
    EXPECT_EQ(changed_box(a, b), (Area{}));
    b.colours[7 * 640 + 5] = 4;
    b.colours[150 * 640 + 100] = 2;
    EXPECT_EQ(changed_box(b, a), (Area{5, 7, 96, 144}));
    EXPECT_EQ(changed_box(filled_frame(320, 0), a), (Area{0, 0, 320, 200}));
}

TEST(WindowPicture, DrawingOnlyTheChangedBoxGivesTheWholePicture) {
    struct Case {
        int out_w, out_h;
        Area change;  // frame pixels set to colour 12
    };
    const Case cases[] = {{960, 720, {0, 0, 1, 1}},     {1000, 700, {17, 33, 5, 3}}, {1281, 961, {639, 199, 1, 1}},
                          {333, 250, {100, 50, 200, 1}}, {640, 480, {300, 120, 1, 80}}};
    for (const Case& c : cases) {
        Frame before = filled_frame(640, 1), after = before;
        for (int y = c.change.y; y < c.change.y + c.change.h; ++y)
            for (int x = c.change.x; x < c.change.x + c.change.w; ++x)
                after.colours[static_cast<std::size_t>(y) * 640 + x] = 12;
        Scaler s = scaler_for(before, c.out_w, c.out_h);
        const Area all{0, 0, c.out_w, c.out_h};
        Buffer whole(c.out_w, c.out_h), part(c.out_w, c.out_h);
        s.draw(after, whole.canvas(), all);
        s.draw(before, part.canvas(), all);
        s.draw(after, part.canvas(), s.window_box(changed_box(after, before)));
        EXPECT_EQ(whole.px, part.px) << c.out_w << "x" << c.out_h;
    }
}

}  // namespace
}  // namespace gz::test
