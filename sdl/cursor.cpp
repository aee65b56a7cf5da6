// The text cursor: a blinking underline while a line is being typed.
#include "sdl/cursor.hpp"

#include <algorithm>

namespace gz {

// Works out the cursor from the console and the clock alone, keeping no blink state between calls,
// and paints it into a frame.
CursorState cursor_state(const Console& con, std::int64_t real_ns) {
    if (con.graphics() || !con.reading_line()) return {};
    if ((real_ns / blink_half_period_ns) % 2 != 0) return {};
    const Point at = con.cursor();
    return {true, {std::clamp(at.x, 1, con.columns()), std::clamp(at.y, 1, Console::rows)}};
}

std::int64_t next_blink_ns(std::int64_t real_ns) {
    // At 300 ms this gives 532 ms; exactly on a change it gives the one after.
    return (real_ns / blink_half_period_ns + 1) * blink_half_period_ns;
}

void draw_cursor(Frame& frame, const CursorState& cursor, int colour) {
    if (!cursor.visible) return;
    const int x0 = (cursor.cell.x - 1) * 8;
    // Row 1 gets pixel rows 6 and 7.
    for (int y = (cursor.cell.y - 1) * 8 + 6; y < cursor.cell.y * 8; ++y)
        for (int x = x0; x < x0 + 8 && x < frame.width; ++x)
            frame.colours[static_cast<std::size_t>(y) * frame.width + x] = static_cast<std::uint8_t>(colour);
}

}  // namespace gz
