// PNG output through libpng.
#include "headless/png.hpp"

#include <png.h>

#include <cstdio>
#include <vector>

#include "console/palette.hpp"

namespace gz {

// Writes a frame as an RGB PNG, one row at a time, with each output pixel taking the colour of the
// one frame pixel it falls on. The single row buffer is refilled for each output row, so the
// enlarged picture is never held whole.
bool write_png(const std::string& path, const Frame& frame, int scale, bool shape, std::string& error) {
    const int w = shape ? 320 * scale : frame.width * scale;
    const int h = shape ? 240 * scale : frame.height * scale;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Later libpng errors jump back to this test, so failed setup and failed encoding share one
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        // With 200 frame rows on 240, output rows 0 and 1 both give row 0, and row 2 gives row 1.
        const int sy = static_cast<int>(static_cast<long>(y) * frame.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = static_cast<int>(static_cast<long>(x) * frame.width / w);
            const std::uint32_t rgb = palette[frame.at(sx, sy) & 15];
            row[x * 3] = static_cast<png_byte>(rgb >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a write can fail as late as here.
    return std::fclose(f) == 0;
}

}  // namespace gz
