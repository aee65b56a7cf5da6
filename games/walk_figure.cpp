// The walker: a round head, a body, arms out, and legs in one of three spreads.
#include "games/walk.hpp"

namespace gz {

namespace {
constexpr int body = 7;
constexpr int face = 0;

// How far apart the feet stand; the close poses draw the right leg in the current colour.
int leg_spread(int pose) {
    switch (pose) {
    case 2:
    case 4: return 6;
    case 3: return 2;
    default: return 10;
    }
}
}  // namespace

void draw_walker(Console& c, int x, int y, int pose) {
    for (int r = 1; r <= 7; ++r) c.draw_circle(x, y, r, body);
    c.draw_line(x, y + 4, x, y + 10, body);
    c.plot(x - 2, y - 1, face);
    c.plot(x + 2, y - 1, face);
    c.draw_line(x - 1, y + 1, x + 1, y + 1, face);
    const int s = leg_spread(pose);
    c.draw_line(x - s, y + 20, x, y + 11, body);
    if (s == 10)
        c.draw_line(x, y + 11, x + s, y + 20, body);
    else
        c.draw_line(x, y + 11, x + s, y + 20);
    c.draw_line(x - 10, y + 12, x, y + 6, body);
    c.draw_line(x, y + 6, x + 10, y + 12, body);
}

}  // namespace gz
