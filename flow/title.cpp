// The title page: the maker's name, the drawn GIZZARD logo, and a key to go on.
#include <array>
#include <string>
#include <vector>

#include "flow/screens.hpp"

namespace gz {

namespace {

constexpr int logo_colour = 14;
constexpr int top = 82;
constexpr int bottom = 122;

// Picture string for a path: a blank move to its start, then moves along it.
std::string path_macro(const std::vector<Point>& path, int dx, bool select_colour) {
    // appended piece by piece: prepending to a temporary string trips a false
    // overlap warning of GCC 12's optimiser
    std::string m;
    if (select_colour) m.append("c").append(std::to_string(logo_colour)).append(" ");
    for (std::size_t n = 0; n < path.size(); ++n)
        m.append(n == 0 ? "bm" : " m")
            .append(std::to_string(path[n].x + dx))
            .append(",")
            .append(std::to_string(path[n].y));
    return m;
}

// Letters 20 pixels wide at a pitch of 26, from x = 72; strokes two pixels wide.
constexpr int g = 72, i = 98, z1 = 124, z2 = 150, a = 176, r = 202, d = 228;

// The picture strings of the letters drawn as paths, each path twice, one
// pixel apart; made once, as every visit draws the same.
const std::vector<std::string>& logo_macros() {
    static const std::vector<std::string> macros = [] {
        const std::vector<std::vector<Point>> paths = {
            {{g + 20, top}, {g + 4, top}, {g, top + 4}, {g, bottom - 4}, {g + 4, bottom},
             {g + 19, bottom}, {g + 19, 104}, {g + 10, 104}},
            {{z1, top}, {z1 + 19, top}, {z1, bottom}, {z1 + 19, bottom}},
            {{z2, top}, {z2 + 19, top}, {z2, bottom}, {z2 + 19, bottom}},
            {{a, bottom}, {a, top + 10}, {a + 9, top}, {a + 10, top}, {a + 19, top + 10}, {a + 19, bottom}},
            {{r, bottom}, {r, top}},
            {{d, top}, {d, bottom}, {d + 11, bottom}, {d + 19, bottom - 8}, {d + 19, top + 8},
             {d + 11, top}, {d, top}},
        };
        std::vector<std::string> out;
        for (const auto& path : paths)
            for (int dx = 0; dx <= 1; ++dx) out.push_back(path_macro(path, dx, out.empty()));
        return out;
    }();
    return macros;
}

void draw_logo(Console& con) {
    for (const std::string& m : logo_macros()) con.draw_macro(m);
    // I: stem and serifs.
    for (int dx = 0; dx <= 1; ++dx) con.draw_line(i + 9 + dx, top, i + 9 + dx, bottom, logo_colour);
    for (int y : {top, top + 1, bottom - 1, bottom}) con.draw_line(i + 3, y, i + 16, y, logo_colour);
    // A: crossbar.
    for (int y : {104, 105}) con.draw_line(a, y, a + 19, y, logo_colour);
    // R: round bowl and leg.
    con.draw_circle(r + 10, 92, 10, logo_colour);
    con.draw_circle(r + 10, 92, 9, logo_colour);
    for (int dx = 0; dx <= 1; ++dx) con.draw_line(r + 8 + dx, 101, r + 18 + dx, bottom, logo_colour);
}

}  // namespace

Screen title(Program& p) {
    Console& con = p.con;
    con.clear_screen();
    con.set_mode(7);
    con.set_color(6, 1);
    con.locate(1, 14);
    con.print_line("=GoofyBytes=");
    con.locate(2, 16);
    con.print_line("Presents");
    draw_logo(con);
    con.set_color(7);
    con.locate(23, 3);
    con.print_line("Written by =MuDfLaP= for no reason!");
    con.locate(24, 8);
    con.print_text("Press a key or something.");
    p.wait_for_key();
    return Screen::MainMenu;
}

}  // namespace gz
