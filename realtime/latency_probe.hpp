// Key-to-frame latency for the window benchmark: in a build with
// GIZZARD_LATENCY_PROBE the host reports, on standard error, the time from a
// key's arrival to the first frame shown that differs from the screen at that
// moment, and, from a key's arrival to the next wait for a key, the console
// time and the real time that passed and whether it sounded. In every other
// build it is empty and reads no clock.
#pragma once

#include <cstdint>

#ifdef GIZZARD_LATENCY_PROBE
#include <chrono>
#include <cstdio>
#endif

namespace gz {

class LatencyProbe {
public:
#ifdef GIZZARD_LATENCY_PROBE
    void key_arrived(std::uint64_t revision, std::int64_t console_ns) {
        if (!busy_since_) {
            busy_since_ = now();
            busy_console_ns_ = console_ns;
        }
        if (key_at_) return;
        key_at_ = now();
        revision_ = revision;
    }
    // The program waits for a key again, its clock `ahead_ns` ahead of real
    // time: the stretch ends when real time reaches the console's, not now.
    // Its line says whether a tone was handed over during it.
    void waiting(std::int64_t console_ns, std::int64_t ahead_ns) {
        if (!busy_since_) return;
        std::fprintf(stderr, "gizzard-busy: %.3f %.3f %d\n", static_cast<double>(console_ns - busy_console_ns_) / 1e6,
                     static_cast<double>(now() + ahead_ns - busy_since_) / 1e6, sounded_ ? 1 : 0);
        busy_since_ = 0;
        sounded_ = false;
    }
    void sounded() {
        if (busy_since_) sounded_ = true;
    }
    void frame_shown(std::uint64_t revision) {
        if (!key_at_ || revision == revision_) return;
        std::fprintf(stderr, "gizzard-latency: %.3f ms\n", static_cast<double>(now() - key_at_) / 1e6);
        key_at_ = 0;
    }

private:
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t key_at_ = 0;
    std::uint64_t revision_ = 0;
    std::int64_t busy_since_ = 0;
    std::int64_t busy_console_ns_ = 0;
    bool sounded_ = false;
#else
    void key_arrived(std::uint64_t, std::int64_t) {}
    void waiting(std::int64_t, std::int64_t) {}
    void sounded() {}
    void frame_shown(std::uint64_t) {}
#endif
};

}  // namespace gz
