// The console in a web page: the page script's canvas, keys, speaker and
// clock as the real-time loop's platform.
#pragma once

#include <cstdint>
#include <vector>

#include "realtime/key_rules.hpp"
#include "realtime/platform.hpp"
#include "web/tone_timeline.hpp"

namespace gz {

class PagePlatform final : public Platform {
public:
    std::int64_t now_ns() override;
    void wait_until(std::int64_t until_ns) override;
    void take_events(EventSink& sink) override;
    void show(const Frame& frame, bool frame_changed, const CursorState& cursor, std::uint32_t cursor_rgb) override;
    void sound(const Tone& tone, std::int64_t console_now_ns) override;
    void toggle_fullscreen() override;
    void toggle_mute() override;
    void waiting(bool now_waiting) override;
    void key_taken(const std::string& key) override;

private:
    KeyRules rules_;
    ToneTimeline timeline_;
    std::vector<std::uint32_t> rgba_;
};

}  // namespace gz
