// Fuzz target: any bytes as keys typed at input_line prompts, in any mode and
// from any cursor position, until the keys run out.
#include <cstdio>
#include <cstdlib>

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
        }
    } catch (const gz::fuzz::KeysUsedUp&) {
    }
    const gz::Point cur = con.cursor();
    check(cur.y >= 1 && cur.y <= 24 && cur.x >= 1 && cur.x <= con.columns() + 1, "cursor off the screen");
    return 0;
}
