// Fuzz target: the whole program on the headless host, from the title, with
// any bytes as the keys (fuzz/program_keys.hpp); the run ends when the keys
// are used up.
#include <cstdio>
#include <cstdlib>

#include "fuzz/program_keys.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "program: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gz::Bench b;
    b.record_tones(false);
    gz::fuzz::run_keys(b, data, size, [](gz::Bench&) {});
    check(!b.ended() || b.visits(gz::Screen::Farewell) > 0, "ended without the farewell");
    const int mode = b.con().mode();
    check(mode == 0 || mode == 2 || mode == 7 || mode == 8, "unknown mode");
    return 0;
}
