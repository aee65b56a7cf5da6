// The text cursor: a blinking underline while a line is being typed.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "console/frame.hpp"

namespace gz {

inline constexpr std::int64_t blink_half_period_ns = 266'000'000;

struct CursorState {
    bool visible = false;
    Point cell{};  // column, row
    bool operator==(const CursorState&) const = default;
};

// Shown in text mode only while input_line reads, and only in the "on" half of each blink.
CursorState cursor_state(const Console& console, std::int64_t real_ns);

// Real time at which the blink next changes state.
std::int64_t next_blink_ns(std::int64_t real_ns);

// Draws the underline (the cell's two bottom pixel rows) into the frame.
void draw_cursor(Frame& frame, const CursorState& cursor, int colour);

}  // namespace gz
