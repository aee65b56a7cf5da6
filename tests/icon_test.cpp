// Fitting a part of the screen into a square icon, and PNG files read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "console/palette.hpp"
#include "image/fit.hpp"
#include "image/icon.hpp"
#include "image/png.hpp"
#include "tests/filled_frame.hpp"

namespace gz::test {
namespace {

void set(Frame& f, int x, int y, int colour) {
    f.colours[static_cast<std::size_t>(y) * f.width + x] = static_cast<std::uint8_t>(colour);
}

std::uint32_t rgb_at(const Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

TEST(IconFit, AreaScaledCentredAndMarginsInItsCornerColour) {
    Frame f = filled_frame(320, 15);  // white outside the area must not show
    for (int y = 20; y <= 21; ++y)
        for (int x = 10; x <= 13; ++x) set(f, x, y, 1 + (x - 10) + 4 * (y - 20));
    const Image img = fit_square(f, {10, 20, 13, 21}, 8, false);
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 8);
    // 4 by 2 pixels, each drawn 2 by 2, in rows 2 to 5; rows 0, 1, 6, 7 are margin in colour 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = y >= 2 && y <= 5;
            const int colour = inside ? 1 + x / 2 + 4 * ((y - 2) / 2) : 1;
            EXPECT_EQ(rgb_at(img, x, y), palette[colour]) << x << "," << y;
        }
}

TEST(IconFit, PixelsAreAveragedOverWhatTheyCover) {
    Frame f = filled_frame(320, 0);
    set(f, 1, 0, 15);
    // Two pixels, black and white, in one: half of it is the black margin above
    // and below, so a quarter of its area is white.
    const Image img = fit_square(f, {0, 0, 1, 0}, 1, false);
    EXPECT_EQ(rgb_at(img, 0, 0), 0x404040u);
}

TEST(IconFit, ShapeMakesWideModePixelsHalfAsWideAndTaller) {
    // 12 by 5 pixels of the 640-wide mode are 6 by 6 on the window: a square
    // that fills the icon, each icon pixel covering one black and one white column.
    Frame f = filled_frame(640, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 1; x < 12; x += 2) set(f, x, y, 15);
    const Image img = fit_square(f, {0, 0, 11, 4}, 6, true);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(rgb_at(img, x, y), 0x808080u) << x << "," << y;
}

std::uint8_t alpha_at(const Image& img, int x, int y) { return img.alpha[static_cast<std::size_t>(y) * img.width + x]; }

TEST(Icon, StrokesStayWholePixelsWideOutlinedOnTransparency) {
    // A one-pixel yellow line, 100 pixels tall, on blue.
    Frame f = filled_frame(320, 1);
    for (int y = 0; y < 100; ++y) set(f, 10, y, 14);
    for (int size : {16, 24, 32, 48, 256}) {
        const Image img = draw_icon(f, {0, 0, 20, 99}, size, false);
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.alpha.size(), static_cast<std::size_t>(size) * size);
        // The background is transparent; the line is the middle column, the pen at least one pixel wide.
        EXPECT_EQ(alpha_at(img, 0, 0), 0) << size;
        EXPECT_EQ(alpha_at(img, size - 1, size - 1), 0) << size;
        int yellow = 0, blue = 0;
        for (int x = 0; x < size; ++x) {
            const bool opaque = alpha_at(img, x, size / 2) == 255;
            yellow += opaque && rgb_at(img, x, size / 2) == palette[14];
            blue += opaque && rgb_at(img, x, size / 2) == palette[1];
            if (x < size / 2 - size / 8 || x > size / 2 + size / 8) {
                EXPECT_EQ(alpha_at(img, x, size / 2), 0) << size << ": x " << x;
            }
        }
        EXPECT_GE(yellow, std::max(1, size / 32 - 2)) << size;  // less the smoothed edges of big icons
        EXPECT_GE(blue, size >= 64 ? 2 : 0) << size;  // the outline, once it is a whole pixel on each side
        // The line reaches from near the top to near the bottom.
        EXPECT_GT(alpha_at(img, size / 2, 2), 0) << size;
        EXPECT_GT(alpha_at(img, size / 2, size - 3), 0) << size;
    }
}

TEST(Png, AlphaIsWrittenAsRgba) {
    Image img;
    img.width = 2;
    img.height = 1;
    img.rgb = {255, 255, 85, 0, 0, 170};
    img.alpha = {255, 0};
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("gizzard_icon_alpha_" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(write_png(path, img, error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[26] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[25], 6);  // colour type: RGB with alpha
    Image back;
    ASSERT_TRUE(read_png(path, back, error)) << error;
    std::remove(path.c_str());
    EXPECT_TRUE(back.alpha.empty());
    EXPECT_EQ(back.rgb[0], 255);
}

TEST(Png, WrittenImageReadsBackPixelForPixel) {
    Image img;
    img.width = 3;
    img.height = 2;
    img.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 128, 64, 32};
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("gizzard_icon_test_" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(write_png(path, img, error)) << error;
    Image back;
    ASSERT_TRUE(read_png(path, back, error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(back, img);
    EXPECT_FALSE(read_png(path, back, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gz::test
