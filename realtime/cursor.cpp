// The text cursor: a blinking underline while a line is being typed.
#include "realtime/cursor.hpp"

#include <algorithm>

namespace gz {

CursorState cursor_state(const Console& con, std::int64_t real_ns) {
    if ((real_ns / blink_half_period_ns) % 2 != 0) return {};
    return cursor_lit(con);
}

CursorState cursor_lit(const Console& con) {
    if (con.graphics() || !con.reading_line()) return {};
    const Point at = con.cursor();
    return {true, {std::clamp(at.x, 1, con.columns()), std::clamp(at.y, 1, Console::rows)}};
}

std::int64_t next_blink_ns(std::int64_t real_ns) {
    return (real_ns / blink_half_period_ns + 1) * blink_half_period_ns;
}

Area cursor_area(const CursorState& cursor, int frame_w, int frame_h, const Area& picture) {
    if (!cursor.visible || frame_w <= 0 || frame_h <= 0) return {};
    // Edges map pixel boundaries, so neighbouring cells would meet without a gap.
    auto map_x = [&](int px) { return picture.x + px * picture.w / frame_w; };
    auto map_y = [&](int py) { return picture.y + py * picture.h / frame_h; };
    const int x0 = (cursor.cell.x - 1) * 8, y0 = (cursor.cell.y - 1) * 8 + 6;
    return {map_x(x0), map_y(y0), map_x(x0 + 8) - map_x(x0), map_y(y0 + 2) - map_y(y0)};
}

}  // namespace gz
