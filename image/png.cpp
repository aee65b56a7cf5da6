// PNG input and output through libpng.
#include "image/png.hpp"

#include <png.h>

#include <cstdio>

#include "console/palette.hpp"

namespace gz {

Image picture(const Frame& frame, int scale, bool shape) {
    Image img;
    img.width = shape ? 320 * scale : frame.width * scale;
    img.height = shape ? 240 * scale : frame.height * scale;
    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    std::uint8_t* p = img.rgb.data();
    for (int y = 0; y < img.height; ++y) {
        const int sy = static_cast<int>(static_cast<long>(y) * frame.height / img.height);
        for (int x = 0; x < img.width; ++x) {
            const int sx = static_cast<int>(static_cast<long>(x) * frame.width / img.width);
            const std::uint32_t rgb = palette[frame.at(sx, sy) & 15];
            *p++ = static_cast<std::uint8_t>(rgb >> 16);
            *p++ = static_cast<std::uint8_t>(rgb >> 8);
            *p++ = static_cast<std::uint8_t>(rgb);
        }
    }
    return img;
}

namespace {

std::vector<std::uint8_t> rgba_bytes(const Image& image) {
    const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> out(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < 3; ++c) out[i * 4 + c] = image.rgb[i * 3 + c];
        out[i * 4 + 3] = image.alpha.empty() ? 255 : image.alpha[i];
    }
    return out;
}

}  // namespace

bool write_source(const std::string& path, const std::string& name, const Image& image, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    std::fprintf(f, "// Drawn by gizzard-render at build time.\n#include <cstdint>\n\nnamespace gz {\n\n");
    std::fprintf(f, "extern const int %s_width = %d;\nextern const int %s_height = %d;\n", name.c_str(), image.width,
                 name.c_str(), image.height);
    std::fprintf(f, "extern const std::uint8_t %s_rgba[] = {", name.c_str());
    const std::vector<std::uint8_t> bytes = rgba_bytes(image);
    for (std::size_t i = 0; i < bytes.size(); ++i) std::fprintf(f, "%s%u,", i % 16 ? "" : "\n   ", bytes[i]);
    std::fprintf(f, "\n};\n\n}  // namespace gz\n");
    return std::fclose(f) == 0;
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, f);
    const bool rgba = !image.alpha.empty();
    png_set_IHDR(png, info, image.width, image.height, 8, rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::vector<std::uint8_t> pixels = rgba ? rgba_bytes(image) : image.rgb;
    const std::size_t stride = static_cast<std::size_t>(image.width) * (rgba ? 4 : 3);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, pixels.data() + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool write_png(const std::string& path, const Frame& frame, int scale, bool shape, std::string& error) {
    return write_png(path, picture(frame, scale, shape), error);
}

bool read_png(const std::string& path, Image& image, std::string& error) {
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, path.c_str())) {
        error = "cannot read " + path + ": " + in.message;
        return false;
    }
    in.format = PNG_FORMAT_RGB;
    image.alpha.clear();
    image.width = static_cast<int>(in.width);
    image.height = static_cast<int>(in.height);
    image.rgb.resize(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + in.message;
        png_image_free(&in);
        return false;
    }
    return true;
}

}  // namespace gz
