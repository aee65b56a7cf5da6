// The console in a web page: canvas picture, keys and sound through the page
// script, with real time following the console clock.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "console/frame.hpp"
#include "console/host.hpp"
#include "realtime/cursor.hpp"
#include "realtime/key_rules.hpp"
#include "realtime/pacer.hpp"
#include "web/tone_timeline.hpp"

namespace gz {

class WebHost final : public Host {
public:
    void sync(Console& console) override;
    void sound(const Tone& tone) override;
    void ended(Console& console) override;

    // Empty polls in a row after which the program is taken to wait for a
    // key (one more than the longest run of polls that swallows keys).
    static constexpr long waiting_polls = 101;

private:
    void service(Console& con, std::int64_t c);
    bool wait(Console& con, std::int64_t c, bool idle);
    bool take_keys(Console& con);
    void deliver(const KeyResult& r, Console& con, bool& delivered);
    void publish_waiting(Console& con, std::int64_t real);
    bool changed(const Console& con, std::int64_t real) const;
    std::int64_t next_show_ns(const Console& con, std::int64_t real) const;
    void maybe_show(Console& con, std::int64_t real);
    void show(Console& con, std::int64_t real);

    Console* console_ = nullptr;
    KeyRules rules_;
    Pacer pacer_;
    ToneTimeline timeline_;
    Frame frame_;
    std::vector<std::uint32_t> rgba_;
    bool started_ = false;
    bool waiting_ = false;
    std::int64_t next_check_ = 0;
    std::int64_t last_check_ = 0;
    std::int64_t last_yield_ = 0;
    std::int64_t last_show_ = std::numeric_limits<std::int64_t>::min() / 2;
    std::uint64_t shown_revision_ = std::numeric_limits<std::uint64_t>::max();
    CursorState shown_cursor_{};
};

}  // namespace gz
