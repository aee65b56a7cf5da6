// The grandfather clock with its face, hands and pendulum, and the figure.
#include "games/clock_picture.hpp"

namespace gz::clock_art {

namespace {
constexpr int case_colour = 6;
constexpr int face_colour = 15;
constexpr int pendulum_colour = 14;
constexpr int black = 0;
}  // namespace

void draw_clock(Console& con) {
    con.clear_screen();
    con.set_mode(7);
    con.fill_box(80, 199, 140, 60, case_colour);
    // Lines from each of the 61 points along the case's top to the peak at (110, 20) fill the roof
    // as a solid triangle.
    for (int x = 80; x <= 140; ++x) con.draw_line(x, 60, 110, 20, case_colour);
    con.draw_line(65, 80, 110, 20, case_colour);
    con.draw_line(110, 20, 155, 80, case_colour);
    con.draw_circle(110, 80, 20, face_colour);
    // The paint spreads from the centre until it meets colour 15, so the ring in that colour must
    // come first and the black rim after.
    con.draw_macro("bm110,80 p15,15 c0 u10 d10 e6");
    con.draw_circle(110, 80, 20, black);
    con.draw_box(90, 105, 130, 180, black);
    con.fill_box(92, 107, 128, 178, black);
    con.fill_box(108, 107, 112, 140, pendulum_colour);
    con.draw_circle(110, 150, 11, pendulum_colour);
    con.draw_macro("bm110,150 p14,14");
    con.draw_circle(110, 150, 11, black);
    con.draw_circle(110, 150, 9, black);
}

void draw_figure(Console& con, int body_color) {
    con.draw_circle(180, 80, 20, body_color);
    // The paint stops at its own colour, so body_color has to be 2 or 15 to match the circle just
    // drawn.
    con.draw_macro(body_color == 2 ? "bm180,80 p2,2" : "bm180,80 p15,15");
    con.plot(170, 75, black);
    con.plot(190, 75, black);
    con.draw_line(170, 85, 190, 85, black);
    con.draw_line(180, 95, 180, 160, body_color);
    // draw_kick in clock_kick.cpp wipes this leg by drawing the same end points in black, so the
    // two must change together.
    con.draw_line(140, 199, 180, 160, body_color);
    con.draw_line(180, 160, 220, 199, body_color);
    con.draw_line(180, 120, 160, 140, body_color);
    con.draw_line(180, 120, 200, 140, body_color);
}

}  // namespace gz::clock_art
