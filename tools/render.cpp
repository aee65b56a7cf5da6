// gizzard-render: runs the program headless with a key script and writes the
// screen it then shows to a PNG file.
#include <cstdio>
#include <cstring>
#include <string>

#include "headless/bench.hpp"
#include "headless/key_script.hpp"
#include "headless/png.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: gizzard-render OUT.png [KEYS] [--scale N] [--shape]\n"
                 "  KEYS: keys typed one at each wait; \\r Enter, \\b Backspace, \\xHH a code,\n"
                 "        {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12}\n"
                 "  --scale N  each pixel N times (default 1)\n"
                 "  --shape    the 4:3 shape the window shows (pixels made taller)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    std::string out = argv[1], script;
    int scale = 1;
    bool shape = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shape"))
            shape = true;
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
    bench.run_until_waiting();
    std::string error;
    if (!gz::write_png(out, gz::make_frame(bench.con()), scale < 1 ? 1 : scale, shape, error)) {
        std::fprintf(stderr, "gizzard-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
