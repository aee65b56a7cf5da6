// gizzard-render: runs the program headless with a key script and writes the
// screen it then shows to a PNG file (or a part of it fitted into a square,
// for icons), or checks that a PNG file still shows it.
#include <cstdio>
#include <cstring>
#include <string>

#include "headless/bench.hpp"
#include "image/fit.hpp"
#include "image/icon.hpp"
#include "headless/key_script.hpp"
#include "image/png.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: gizzard-render OUT.png [KEYS] [--after S] [--scale N] [--shape]\n"
                 "                      [--crop X1,Y1,X2,Y2 --size N [--icon]] [--check | --source NAME]\n"
                 "  KEYS: keys typed one at each wait; \\r Enter, \\b Backspace, \\xHH a code,\n"
                 "        {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12}\n"
                 "  --after S  the screen S console seconds after the last key was taken\n"
                 "             (for screens that never wait, such as flossing)\n"
                 "  --scale N  each pixel N times (default 1)\n"
                 "  --shape    the 4:3 shape the window shows (pixels made taller)\n"
                 "  --crop X1,Y1,X2,Y2 --size N  only that area (corners included), fitted\n"
                 "             into an N by N square\n"
                 "  --icon     with --crop and --size: the strokes of that area (pixels not in\n"
                 "             its corner's colour), thick and outlined, on a transparent square\n"
                 "  --check    compare the pixels of OUT.png with the screen instead of\n"
                 "             writing it; exit status 1 when they differ\n"
                 "  --source NAME  write OUT as C++ source: NAME_width, NAME_height, NAME_rgba\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage();
        return 2;
    }
    std::string out = argv[1], script;
    int scale = 1;
    double after = 0;
    bool shape = false, check = false, icon = false;
    std::string source;
    gz::Crop crop{0, 0, 639, 199};  // the whole screen, clipped to the mode
    int size = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--after") && i + 1 < argc)
            after = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shape"))
            shape = true;
        else if (!std::strcmp(argv[i], "--crop")) {
            if (i + 1 >= argc ||
                std::sscanf(argv[++i], "%d,%d,%d,%d", &crop.x1, &crop.y1, &crop.x2, &crop.y2) != 4) {
                usage();
                return 2;
            }
        }
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--icon"))
            icon = true;
        else if (!std::strcmp(argv[i], "--source") && i + 1 < argc)
            source = argv[++i];
        else
            script = argv[i];
    }
    std::vector<std::string> keys;
    std::string bad;
    if (!gz::parse_key_script(script, keys, bad)) {
        std::fprintf(stderr, "gizzard-render: cannot read the key script at \"%s\"\n", bad.c_str());
        return 2;
    }
    gz::Bench bench;
    for (auto& k : keys) bench.press(k);
    if (after > 0) {
        bench.run_until([&] { return bench.script_done(); });
        bench.run_until_time(bench.now() + static_cast<std::int64_t>(after * gz::seconds));
    } else {
        bench.run_until_waiting();
    }
    const gz::Frame frame = gz::make_frame(bench.con());
    const gz::Image img = size > 0 ? (icon ? gz::draw_icon(frame, crop, size, shape)
                                           : gz::fit_square(frame, crop, size, shape))
                                   : gz::picture(frame, scale < 1 ? 1 : scale, shape);
    std::string error;
    if (check) {
        gz::Image old;
        if (gz::read_png(out, old, error) && old == img) return 0;
        std::fprintf(stderr, "gizzard-render: %s\n",
                     error.empty() ? (out + " is not what the program shows now").c_str() : error.c_str());
        return 1;
    }
    if (!source.empty() ? !gz::write_source(out, source, img, error) : !gz::write_png(out, img, error)) {
        std::fprintf(stderr, "gizzard-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
