// Picture strings: pen moves, blank moves, colour and fill.
#include <algorithm>
#include <vector>

#include "console/console.hpp"
#include "console/fill.hpp"
#include "console/macro_reader.hpp"

namespace gz {

namespace {

constexpr long pen_limit = 1'000'000;

}  // namespace

void Console::draw_macro(std::string_view text) {
    busy();
    if (!graphics()) return;
    MacroReader in(text);
    bool blank = false;
    std::vector<std::uint8_t> seen;
    auto move_to = [&](int x, int y) {
        if (blank)
            point_ = {x, y};
        else
            draw_line(point_.x, point_.y, x, y, draw_colour_);
        blank = false;
    };
    while (!in.done()) {
        const char command = in.next();
        switch (command) {
        case 'B':
            blank = true;
            break;
        case 'C':
            if (auto n = in.number()) draw_colour_ = clamp_colour(static_cast<int>(*n));
            break;
        case 'M':
            if (auto p = in.pair()) move_to(static_cast<int>(p->first), static_cast<int>(p->second));
            break;
        case 'U':
        case 'D':
        case 'E':
            if (auto n = in.number()) {
                // Relative moves may take the pen far off the screen, but no
                // further than pen_limit, so that long strings cannot overflow it.
                const long d = *n;
                const long x = point_.x + (command == 'E' ? d : 0);
                const long y = point_.y + (command == 'D' ? d : -d);
                move_to(static_cast<int>(std::clamp(x, -pen_limit, pen_limit)),
                        static_cast<int>(std::clamp(y, -pen_limit, pen_limit)));
            }
            break;
        case 'P':
            if (auto p = in.pair()) {
                const int paint = clamp_colour(static_cast<int>(p->first));
                const int border = clamp_colour(static_cast<int>(p->second));
                const long filled = flood_fill(*this, seen, point_.x, point_.y, paint, border);
                pending_pixels_ = 0;
                draw_colour_ = paint;
                charge_draw(filled);
            }
            break;
        default:
            break;  // not part of the language: skipped
        }
    }
}

}  // namespace gz
