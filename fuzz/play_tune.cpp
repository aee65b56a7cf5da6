// Fuzz target: any bytes as a tune string, played twice so that the note
// length carried from one tune to the next is exercised.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/stream_host.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "play_tune: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gz::fuzz::QuietHost host;
    gz::Console con(host);
    for (int round = 0; round < 2; ++round) {
        const std::int64_t before = con.clock().now_ns();
        const std::int64_t sound_before = host.sound_ns;
        con.play_tune(text);
        // The clock moves by exactly the sound played: no gaps, no overlap.
        check(con.clock().now_ns() - before == host.sound_ns - sound_before, "clock and sound disagree");
    }
    return 0;
}
