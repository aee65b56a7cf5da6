// Fuzz target: any bytes as keys typed at input_line prompts, in any mode and
// from any cursor position, until the keys run out; every line entered is
// also read as a number.
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/stream_host.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "input_line: %s\n", what);
    std::abort();
}

constexpr int modes[] = {0, 2, 7, 8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Two bytes set the scene: the mode, then the cursor's row and column.
    gz::fuzz::StreamHost host(data + 2, size - 2);
    gz::Console con(host);
    const int mode = modes[data[0] % 4];
    if (mode == 0) con.set_mode(data[0] & 4 ? 7 : 2);  // 40 or 80 columns
    con.set_mode(mode);
    con.locate(1 + data[1] % 24, 1 + (data[1] / 24) % con.columns());
    try {
        for (;;) {
            const std::string line = con.input_line();
            check(line.size() <= 255, "line longer than 255");
            check(!con.reading_line(), "still reading after Enter");
            const gz::Point cur = con.cursor();
            check(cur.x == 1 && cur.y >= 1 && cur.y <= 24, "cursor not at a line start after Enter");
            const double v = gz::numeric_value(line);
            check(std::isfinite(v), "numeric_value not finite");
            check(v == 0 || line.find_first_of("0123456789") != std::string::npos, "a number without digits");
        }
    } catch (const gz::fuzz::KeysUsedUp&) {
    }
    const gz::Point cur = con.cursor();
    check(cur.y >= 1 && cur.y <= 24 && cur.x >= 1 && cur.x <= con.columns() + 1, "cursor off the screen");
    return 0;
}
