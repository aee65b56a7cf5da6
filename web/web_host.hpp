// The console in a web page: the page script's canvas, keys, speaker and
// clock as the real-time loop's platform.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "realtime/geometry.hpp"
#include "realtime/key_rules.hpp"
#include "realtime/platform.hpp"
#include "web/tone_timeline.hpp"

namespace gz {

class PagePlatform final : public Platform {
public:
    PagePlatform();
    std::int64_t now_ns() override;
    std::optional<std::int64_t> started_ns() const override { return 0; }  // the page began loading
    void wait_until(std::int64_t until_ns) override;
    void take_events(EventSink& sink) override;
    void show(const Frame& frame, bool frame_changed, const CursorState& cursor, std::uint32_t cursor_rgb) override;
    void sound(const Tone& tone, std::int64_t console_now_ns) override;
    void toggle_fullscreen() override;
    void toggle_mute() override;
    void waiting(bool now_waiting) override;
    void key_taken(const std::string& key) override;

private:
    // rgba_ in `area` of the frame: its own colours, or `lit` for the cursor;
    // `put`: that area onto the canvas too.
    void draw(const Frame& frame, const Area& area, std::optional<std::uint32_t> lit, bool put);

    KeyRules rules_;
    ToneTimeline timeline_;
    std::vector<std::uint32_t> rgba_;
    std::vector<std::uint32_t> cell_;  // the pixels of one area put alone
    Area shown_under_;                  // the cursor's pixels on the canvas
};

}  // namespace gz
