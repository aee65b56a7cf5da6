// PNG input and output through libpng.
#include "image/png.hpp"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/palette.hpp"
#include "image/fit.hpp"

namespace gz {

// Turns console frames into RGB pictures and moves pictures to and from files. A frame is enlarged
// and each colour looked up in the palette without a mask, so its values must lie within the
// table. Both writers send their bytes through an OutFile, which remembers the first failure and
// settles success only when it is closed. For PNG output, libpng calls back into that OutFile, and
// an error there jumps back into write_png, which cleans up and reports. Reading uses libpng's
// simplified interface instead and needs none of this.
Image picture(const Frame& frame, int scale, bool shape) {
    const Frame big = enlarge(frame, scale, shape);
    Image img;
    img.width = big.width;
    img.height = big.height;
    img.rgb.reserve(big.colours.size() * 3);
    for (std::uint8_t c : big.colours) {
        const std::uint32_t rgb = palette[c];
        img.rgb.push_back(static_cast<std::uint8_t>(rgb >> 16));
        img.rgb.push_back(static_cast<std::uint8_t>(rgb >> 8));
        img.rgb.push_back(static_cast<std::uint8_t>(rgb));
    }
    return img;
}

namespace {

// Interleaves colour and opacity, four bytes per pixel, with 255 for opacity when the alpha plane
// is empty. The planes must hold width * height * 3 and width * height bytes, as they are indexed
// without a check.
std::vector<std::uint8_t> rgba_bytes(const Image& image) {
    const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> out(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < 3; ++c) out[i * 4 + c] = image.rgb[i * 3 + c];
        out[i * 4 + 3] = image.alpha.empty() ? 255 : image.alpha[i];
    }
    return out;
}

// A file being written, and the reason of its first failure. A file that
// cannot be finished is removed, if it is a plain file (not /dev/full, say).
class OutFile {
public:
    explicit OutFile(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) {
            fail(errno);
            return;
        }
        struct stat st{};
        plain_ = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    ~OutFile() { close(); }

    std::FILE* get() const { return file_; }
    bool ok() const { return errno_ == 0; }
    // The first reason stays, since later failures may only follow from it. An errno of 0 becomes
    // EIO, because 0 in errno_ means that nothing failed.
    void fail(int e) {
        if (errno_ == 0) errno_ = e ? e : EIO;
    }
    // Flushes and closes; true when every byte reached the file, else the
    // reason in `error` and no file left behind.
    bool close(std::string* error = nullptr) {
        // Done once: file_ is null afterwards, so the destructor's call after an explicit close
        // touches no file, and a repeated close returns the same result.
        if (file_) {
            if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
            if (std::fclose(file_) != 0) fail(errno);
            file_ = nullptr;
            // Comes after fclose, whose own failure also counts, as buffered bytes may fail only
            // then.
            if (!ok() && plain_) std::remove(path_.c_str());
        }
        if (!ok() && error) *error = "cannot write " + path_ + ": " + std::strerror(errno_);
        return ok();
    }

private:
    std::string path_;
    std::FILE* file_;
    bool plain_ = false;
    int errno_ = 0;
};

void write_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<OutFile*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, n, out->get()) != n) {
        // The reason must be stored first: png_error does not return but jumps through on_error
        // back into write_png.
        out->fail(errno);
        png_error(png, "write failed");
    }
}

void flush_bytes(png_structp png) {
    auto* out = static_cast<OutFile*>(png_get_io_ptr(png));
    if (std::fflush(out->get()) != 0) {
        out->fail(errno);
        png_error(png, "write failed");
    }
}

// libpng's own messages would go to standard error; the caller reports.
[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// libpng carries on after a warning, so dropping it leaves the write able to succeed.
void on_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_source(const std::string& path, const std::string& name, const Image& image, std::string& error) {
    OutFile out(path);
    std::FILE* f = out.get();
    if (!f) return out.close(&error);
    std::fprintf(f, "// Drawn by gizzard-render at build time.\n#include <cstdint>\n\nnamespace gz {\n\n");
    std::fprintf(f, "extern const int %s_width = %d;\nextern const int %s_height = %d;\n", name.c_str(), image.width,
                 name.c_str(), image.height);
    std::fprintf(f, "extern const std::uint8_t %s_rgba[] = {", name.c_str());
    const std::vector<std::uint8_t> bytes = rgba_bytes(image);
    // Breaks the line before values 0, 16, 32 and so on; C++ accepts the comma after the last
    // value.
    for (std::size_t i = 0; i < bytes.size(); ++i) std::fprintf(f, "%s%u,", i % 16 ? "" : "\n   ", bytes[i]);
    std::fprintf(f, "\n};\n\n}  // namespace gz\n");
    // The fprintf results go unchecked because the stream keeps its error flag, which close looks
    // at.
    return out.close(&error);
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
    const bool rgba = !image.alpha.empty();
    // A picture without alpha is written as plain RGB, three bytes per pixel; `stride` and the
    // colour type in the header must follow the same choice.
    const std::vector<std::uint8_t> pixels = rgba ? rgba_bytes(image) : image.rgb;
    const std::size_t stride = static_cast<std::size_t>(image.width) * (rgba ? 4 : 3);
    OutFile out(path);
    if (!out.get()) return out.close(&error);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Nothing below owns anything until the struct is destroyed: a failure
    // inside libpng jumps back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // No stored reason means that libpng failed rather than the file. EIO is then set only so
        // that close removes the partial file, and the message speaks of encoding instead.
        if (out.ok()) {
            out.fail(EIO);
            out.close();
            error = "cannot encode " + path;
            return false;
        }
        return out.close(&error);
    }
    // The callbacks get `out` back through png_get_io_ptr, so it must stay open until libpng has
    // written its end.
    png_set_write_fn(png, &out, write_bytes, flush_bytes);
    png_set_IHDR(png, info, image.width, image.height, 8, rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, pixels.data() + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.close(&error);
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
    // From here on the caller's picture is overwritten, so a failed decode does not leave the old
    // one intact.
    image.alpha.clear();
    image.width = static_cast<int>(in.width);
    image.height = static_cast<int>(in.height);
    // The size depends on in.format, which must be set before: 10 by 4 pixels in RGB take 120
    // bytes. The row stride of 0 passed below means rows without padding.
    image.rgb.resize(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + in.message;
        png_image_free(&in);
        return false;
    }
    return true;
}

}  // namespace gz
