// Keeps real time following the console clock.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gz {

// Maps console time onto real time. When the console runs ahead the host
// waits; when it has fallen behind, the mapping moves instead, so that the
// console never races to catch up.
class Pacer {
public:
    // How far the console may run ahead before the host waits: little while
    // it works, so that drawing is seen at its own speed; more while it only
    // polls for a key, so that waiting costs few wake-ups.
    static constexpr std::int64_t busy_slack_ns = 2'000'000;
    static constexpr std::int64_t idle_slack_ns = 1'000'000'000;
    // Further behind than this, the mapping moves up to the present.
    static constexpr std::int64_t behind_limit_ns = 20'000'000;
    // How much of its time the console may have spent before its window could
    // show anything (counted from the program's start): only the screen's
    // first clearing, never much of a picture built unseen.
    static constexpr std::int64_t head_start_ns = 40'000'000;

    void rebase(std::int64_t console_ns, std::int64_t real_ns) { offset_ = real_ns - console_ns; }
    // While sound plays, real time follows the sound device's clock, which
    // drifts from the wall clock: the host tells, as often as it looks, the
    // console time the device has reached at `real_ns`. Once no sound plays
    // the host stops telling, and real time goes on from the last mapping.
    void device_reached(std::int64_t console_ns, std::int64_t real_ns) { rebase(console_ns, real_ns); }
    // How far the console is ahead of real time (negative: behind).
    std::int64_t ahead(std::int64_t console_ns, std::int64_t real_ns) const { return console_ns + offset_ - real_ns; }
    // The real time console time `console_ns` maps to.
    std::int64_t real_ns(std::int64_t console_ns) const { return console_ns + offset_; }

    // At a check: how long to wait now (0: go on). Moves the mapping when behind.
    std::int64_t wait_needed(std::int64_t console_ns, std::int64_t real_ns, bool idle) {
        const std::int64_t a = ahead(console_ns, real_ns);
        if (a < -behind_limit_ns) {
            rebase(console_ns, real_ns);
            return 0;
        }
        return a > (idle ? idle_slack_ns : busy_slack_ns) ? a : 0;
    }

private:
    std::int64_t offset_ = 0;
};

}  // namespace gz
