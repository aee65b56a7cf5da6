// The text cursor: a blinking underline while a line is being typed.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "realtime/geometry.hpp"

namespace gz {

inline constexpr std::int64_t blink_half_period_ns = 266'000'000;

struct CursorState {
    bool visible = false;
    Point cell{};  // column, row
    bool operator==(const CursorState&) const = default;
};

// Shown in text mode only while input_line reads, and only in the "on" half of each blink.
CursorState cursor_state(const Console& console, std::int64_t real_ns);
// The cursor as its lit half shows it; not visible when none blinks.
CursorState cursor_lit(const Console& console);

// Real time at which the blink next changes state.
std::int64_t next_blink_ns(std::int64_t real_ns);

// Where the underline (the two bottom pixel rows of its cell) lies in the
// window, for a frame of frame_w by frame_h pixels shown in `picture`.
Area cursor_area(const CursorState& cursor, int frame_w, int frame_h, const Area& picture);

}  // namespace gz
