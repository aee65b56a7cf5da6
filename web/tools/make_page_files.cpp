// Build-time tool for the web page: its icons, drawn from the title's logo
// with the window's icon code, and the code page table its text mirror reads.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/frame.hpp"
#include "console/palette.hpp"
#include "flow/program.hpp"
#include "image/icon.hpp"
#include "realtime/cp437.hpp"

namespace {

// Runs the program until the title waits for a key, and keeps that screen.
class TitleHost final : public gz::Host {
public:
    struct Done {};
    gz::Frame frame;
    void sync(gz::Console& con) override {
        if (!con.waiting_for_key()) return;
        frame = gz::make_frame(con);
        throw Done{};
    }
    void sound(const gz::Tone&) override {}
    void ended(gz::Console&) override {}
};

gz::Frame title_frame() {
    TitleHost host;
    gz::Console console(host);
    gz::Program program(console);
    try {
        gz::run_program(program);
    } catch (const TitleHost::Done&) {
    }
    return host.frame;
}

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift & 255);
}

void chunk(std::string& png, const char* kind, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = kind + data;
    png += body;
    put32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

bool write_png(const std::string& path, const gz::Image& img) {
    std::string rows;
    for (int y = 0; y < img.height; ++y) {
        rows += '\0';
        for (int x = 0; x < img.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * img.width + x;
            rows.append(reinterpret_cast<const char*>(&img.rgb[at * 3]), 3);
            rows += static_cast<char>(img.alpha.empty() ? 255 : img.alpha[at]);
        }
    }
    uLongf size = compressBound(rows.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                  rows.size(), 9) != Z_OK)
        return false;
    packed.resize(size);
    std::string header;
    put32(header, img.width);
    put32(header, img.height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

// The logo at `inner` pixels, centred on an opaque square in the title's
// blue: for home screens that cut icons to their own shape.
gz::Image on_blue(const gz::Image& logo, int size) {
    gz::Image img;
    img.width = img.height = size;
    img.rgb.resize(static_cast<std::size_t>(size) * size * 3);
    const std::uint32_t blue = gz::palette[1];
    const int off = (size - logo.width) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int lx = x - off, ly = y - off;
            const bool in = lx >= 0 && ly >= 0 && lx < logo.width && ly < logo.height;
            const std::size_t at = static_cast<std::size_t>(in ? ly * logo.width + lx : 0);
            const int a = in ? logo.alpha[at] : 0;
            for (int c = 0; c < 3; ++c) {
                const int ground = blue >> (16 - 8 * c) & 255;
                const int ink = in ? logo.rgb[at * 3 + c] : 0;
                img.rgb[(static_cast<std::size_t>(y) * size + x) * 3 + c] =
                    static_cast<std::uint8_t>((ink * a + ground * (255 - a) + 127) / 255);
            }
        }
    return img;
}

// Each code page byte's Unicode character as a JavaScript string of 256.
std::string code_page_script() {
    std::string js = "// Written at build time: each code page 437 byte's character, for the text mirror.\n"
                     "\"use strict\";\nvar GIZZARD_CODE_PAGE = \"";
    char hex[8];
    for (int code = 0; code < 256; ++code) {
        std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(gz::unicode_of(static_cast<unsigned char>(code))));
        js += hex;
    }
    return js + "\";\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_page_files OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const gz::Frame title = title_frame();
    const gz::Crop logo{70, 68, 250, 135};  // as the desktop icons
    bool ok = true;
    for (int size : {192, 512}) ok = ok && write_png(dir + "/icon-" + std::to_string(size) + ".png",
                                                     gz::draw_icon(title, logo, size, true));
    // Home screens that crop keep a circle of 80 % of the square: the wide logo fits inside it.
    for (auto [name, size] : {std::pair{"icon-maskable-512.png", 512}, std::pair{"icon-180.png", 180}})
        ok = ok && write_png(dir + "/" + name, on_blue(gz::draw_icon(title, logo, size * 72 / 100, true), size));
    std::FILE* f = std::fopen((dir + "/code_page.js").c_str(), "wb");
    const std::string js = code_page_script();
    ok = ok && f && std::fwrite(js.data(), 1, js.size(), f) == js.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "make_page_files: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
