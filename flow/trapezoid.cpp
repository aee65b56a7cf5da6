// The pissed-off trapezoid: a red trapezoid with an angry face, until a key.
#include <array>

#include "flow/screens.hpp"

namespace gz {

namespace {

constexpr int body_colour = 4;
constexpr int face_colour = 0;
constexpr int body_lines = 21;

struct Segment {
    int x1, y1, x2, y2;
};

constexpr std::array<Point, 2> eyes = {{{150, 92}, {170, 92}}};

// Brows sloping down to the middle, then a mouth whose corners turn down.
constexpr std::array<Segment, 5> face = {{
    {147, 87, 153, 90},
    {167, 90, 173, 87},
    {145, 103, 148, 100},
    {148, 100, 172, 100},
    {172, 100, 175, 103},
}};

}  // namespace

Screen trapezoid(Program& p) {
    Console& con = p.con;
    con.clear_screen();
    con.set_mode(7);
    for (int i = 0; i < body_lines; ++i) con.draw_line(130 - i, 85 + i, 190 + i, 85 + i, body_colour);
    for (const Point& e : eyes) con.plot(e.x, e.y, face_colour);
    for (const Segment& s : face) con.draw_line(s.x1, s.y1, s.x2, s.y2, face_colour);
    p.wait_for_key();
    return Screen::MainMenu;
}

}  // namespace gz
