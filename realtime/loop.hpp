// The real-time loop every real-time host runs: real time follows the
// console clock, keys end waits, frames go out at most 60 a second and only
// on change, the cursor blinks, and keys reach the console's queue through
// the key inlet.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "console/frame.hpp"
#include "console/host.hpp"
#include "realtime/cursor.hpp"
#include "realtime/key_inlet.hpp"
#include "realtime/latency_probe.hpp"
#include "realtime/pacer.hpp"
#include "realtime/platform.hpp"

namespace gz {

// A key a replay puts into the console's queue once its clock reaches at_ns.
struct TimedKey {
    std::int64_t at_ns = 0;
    std::string key;
};

class RealtimeLoop final : public Host, private EventSink {
public:
    explicit RealtimeLoop(Platform& platform) : platform_(platform) {}

    // Told of each key as it goes into the console's queue, with the console
    // as it stands then, and whether a replay put it there.
    std::function<void(const Console&, const std::string& key, bool replayed)> on_key;
    // Plays `keys` (in time order) into the queue at their console times,
    // until they run out or the user types a key.
    void replay(std::vector<TimedKey> keys) {
        script_ = std::move(keys);
        played_ = 0;
    }

    void sync(Console& console) override;
    void sound(const Tone& tone) override;
    void ended(Console& console) override;
    long idle(Console& console) override;

    // The last frame shown.
    const Frame& frame() const { return frame_; }
    // The real time at which the console's clock reads `console_ns`.
    std::int64_t real_ns(std::int64_t console_ns) const { return pacer_.real_ns(console_ns); }

private:
    void key(const KeyResult& result) override;
    void redraw() override { redraw_ = true; }

    void service(Console& con, std::int64_t c);
    void follow_sound(std::int64_t real);
    bool wait(Console& con, std::int64_t c, bool idle);
    std::int64_t replay_poll(std::int64_t c) const;
    bool take_events();
    bool changed(const Console& con, std::int64_t real) const;
    std::int64_t next_show_ns(const Console& con, std::int64_t real) const;
    bool maybe_show(Console& con, std::int64_t real);
    void show(Console& con, std::int64_t real);
    void publish_waiting(const Console& con, std::int64_t real);
    void play_script(Console& con);

    Platform& platform_;
    Console* console_ = nullptr;
    KeyInlet inlet_;
    Pacer pacer_;
    [[no_unique_address]] LatencyProbe probe_;
    Frame frame_;
    bool started_ = false;
    bool catching_up_ = false;
    std::int64_t catch_up_until_ = 0;
    bool redraw_ = true;
    bool delivered_ = false;  // keys went to the console since take_events began
    int fullscreen_toggles_ = 0;
    bool waiting_ = false;
    std::int64_t next_check_ = 0;
    std::int64_t last_check_ = 0;
    std::int64_t last_pump_ = 0;
    std::int64_t last_show_ = std::numeric_limits<std::int64_t>::min() / 2;
    std::uint64_t shown_revision_ = std::numeric_limits<std::uint64_t>::max();
    CursorState shown_cursor_{};
    // While the platform blinks the cursor on its own: up to when, and which.
    std::int64_t blinks_until_ = std::numeric_limits<std::int64_t>::min();
    CursorState blinking_{};
    std::vector<TimedKey> script_;
    std::size_t played_ = 0;
};

}  // namespace gz
