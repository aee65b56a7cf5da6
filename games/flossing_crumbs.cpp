// Adding, drawing and dropping the specks that the floss knocks loose.
#include "games/flossing_crumbs.hpp"

namespace gz {

namespace {
constexpr int speck_colour = 6;

// A random whole number from 0 to n - 1, in single precision like every number here.
int chance(Console& con, int n) {
    return static_cast<int>(integer_part(con.random_unit() * static_cast<float>(n)));
}
}  // namespace

void add_speck(Console& con, Specks& s, int x) {
    if (chance(con, 10) == 2) {
        const int i = ++s.speck_count;
        s.speck_x[i] = x;
        s.speck_y[i] = speck_top;
        s.speck_len[i] = chance(con, 4);
    }
    draw_specks(con, s);
}

void draw_specks(Console& con, const Specks& s) {
    for (int i = 1; i <= s.speck_count; ++i)
        con.draw_line(s.speck_x[i], s.speck_y[i], s.speck_x[i], s.speck_y[i] + s.speck_len[i], speck_colour);
}

void drop_specks(Console& con, Specks& s, int floss_x) {
    con.draw_line(floss_x, speck_top, floss_x, speck_bottom, mouth_blue);
    con.draw_line(floss_x + 10, speck_top, floss_x + 10, speck_bottom, mouth_blue);
    // The pass goes on to the count taken here even when removals lower it:
    // a slot above the new count is still moved and tested. Every removal
    // happens at a different slot, so the count never drops below zero and
    // the slot read from is always 1 or more.
    const int n = s.speck_count;
    for (int i = 1; i <= n; ++i) {
        s.speck_y[i] += 2;
        if (s.speck_y[i] > speck_bottom) {
            s.speck_y[i] = s.speck_y[s.speck_count];
            s.speck_x[i] = s.speck_x[s.speck_count];
            --s.speck_count;
        }
    }
}

}  // namespace gz
