// Fuzz target: any bytes as a picture string, in a graphics mode that the
// first byte chooses.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz/stream_host.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "draw_macro: %s\n", what);
    std::abort();
}

// Whether every pixel holds a colour of the mode: left out of coverage
// tracing and address checks, which would otherwise cost a call or a check
// for every pixel of the screen; it reads only within the vector.
// (The vector's own accessors, which would not be inlined here, are called once.)
__attribute__((no_sanitize("coverage", "address"))) bool colours_in_range(const std::vector<std::uint8_t>& pixels,
                                                                           int top) {
    const std::uint8_t* p = pixels.data();
    const std::size_t n = pixels.size();
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] > top) return false;
    return true;
}

constexpr int modes[] = {2, 7, 8};
// Console time one input may draw for: about eight full-screen fills.
constexpr std::int64_t budget_ns = 500'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = modes[data[0] % 3];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    gz::fuzz::QuietHost host;
    gz::Console con(host);
    con.set_mode(mode);
    const std::int64_t before = con.clock().now_ns();
    host.budget_ns = before + budget_ns;
    try {
        con.draw_macro(text);
    } catch (const gz::fuzz::OutOfTime&) {
    }
    const int top = mode == 2 ? 1 : 15;
    check(colours_in_range(con.pixels(), top), "pixel colour out of range");
    check(con.drawing_colour() >= 0 && con.drawing_colour() <= top, "drawing colour out of range");
    check(con.clock().now_ns() >= before, "clock went back");
    check(con.mode() == mode, "mode changed");
    return 0;
}
