// What a real-time host provides to the shared loop: its clock and waits,
// its events, its picture and its sound.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "console/frame.hpp"
#include "console/host.hpp"
#include "realtime/cursor.hpp"
#include "realtime/key_rules.hpp"

namespace gz {

// Where a platform hands the events it has taken.
class EventSink {
public:
    virtual ~EventSink() = default;
    // What one key event meant, through the shared key rules.
    virtual void key(const KeyResult& result) = 0;
    // The picture was lost (exposed, resized): the next frame is drawn whole.
    virtual void redraw() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Real time in nanoseconds on a clock that never goes back.
    virtual std::int64_t now_ns() = 0;
    // When the program started, on that clock, where the console may count
    // its time from then: what it did while the window was still opening is
    // done at once, and its first picture is the one due when it can be
    // seen. None: the console's time starts at its first step.
    virtual std::optional<std::int64_t> started_ns() const { return std::nullopt; }
    // Sleeps until real time `until_ns` or until an event comes, whichever is
    // first; with `until_ns` already past it only lets waiting events in, and
    // with the largest value there is it sleeps until an event comes.
    virtual void wait_until(std::int64_t until_ns) = 0;
    // Hands every event that has come to `sink`. May throw to end the
    // program (the window was closed).
    virtual void take_events(EventSink& sink) = 0;

    // Whether a picture shown now would be seen (not hidden or minimised).
    virtual bool seen() const { return true; }
    // Shows the frame with the text cursor over it in `cursor_rgb`
    // (0xRRGGBB). `frame_changed` false: only the cursor changed.
    virtual void show(const Frame& frame, bool frame_changed, const CursorState& cursor,
                      std::uint32_t cursor_rgb) = 0;
    // Blinks `cursor` (as it is in the blink's lit half, in `cursor_rgb`) over
    // the picture last shown, on its own and on the blink's schedule, from
    // real time `real_ns` until the next show(), which ends it. Returns the
    // real time up to which it does; `real_ns` when it cannot, and the loop
    // then shows each blink itself.
    virtual std::int64_t blink(const CursorState& /*cursor*/, std::uint32_t /*cursor_rgb*/, std::int64_t real_ns) {
        return real_ns;
    }

    // A tone on the console clock, handed over while the console clock
    // stands at `console_now_ns`.
    virtual void sound(const Tone& tone, std::int64_t console_now_ns) = 0;
    // While sound plays: the console time the sound device has reached at
    // real time `real_ns`, where real time must follow it. None: the wall clock.
    virtual std::optional<std::int64_t> sound_reached(std::int64_t /*real_ns*/) { return std::nullopt; }
    // While the program only waits for a key: the real time by which
    // sound_reached must be asked again for what the sound does on its own
    // (a device that has gone quiet closes). The largest value: never.
    virtual std::int64_t look_by_ns(std::int64_t /*real_ns*/) { return std::numeric_limits<std::int64_t>::max(); }

    virtual void toggle_fullscreen() {}
    virtual void toggle_mute() {}
    virtual void screenshot(const Frame& /*frame*/) {}
    // The program began (true) or stopped (false) waiting for a key; a
    // beginning is told once its screen has been shown.
    virtual void waiting(bool /*now_waiting*/) {}
    // A key went into the console's queue.
    virtual void key_taken(const std::string& /*key*/) {}
};

}  // namespace gz
