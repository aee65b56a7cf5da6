// Zud Avozorov '94: a title page, then a baseball field that stays until "q".
#include <array>
#include <string_view>

#include "flow/screens.hpp"

namespace gz {

using namespace std::string_view_literals;

namespace {

struct Text {
    int colour, row, column;
    const char* text;
};

constexpr std::array<Text, 3> title_page = {{
    {1, 11, 32, "ZUD AVOZOROV '94"},
    {4, 12, 16, "The ONLY baseball game based on the '94 season!"},
    {14, 13, 33, "Press any key!"},
}};

struct Box {
    int x1, y1, x2, y2;
};

constexpr int grass = 2;
constexpr int base_colour = 7;

// Second, third and first base, then the square part of home plate.
constexpr std::array<Box, 4> bases = {{
    {145, 50, 155, 60},
    {90, 95, 100, 105},
    {200, 95, 210, 105},
    {145, 145, 155, 150},
}};

void draw_field(Console& con) {
    con.set_mode(7);
    con.fill_box(0, 0, 319, 199, grass);
    for (const Box& b : bases) con.fill_box(b.x1, b.y1, b.x2, b.y2, base_colour);
    // The plate's point, filled from its tip at (150, 155) up to its base.
    for (int y = 155; y >= 150; --y) {
        con.draw_line(145, 150, 150, y, base_colour);
        con.draw_line(150, y, 155, 150, base_colour);
    }
    con.locate(1, 1);
    con.print_line("Press Q to quit.");
}

}  // namespace

Screen pro_baseball(Program& p) {
    Console& con = p.con;
    con.clear_screen();
    for (const Text& t : title_page) {
        con.set_color(t.colour);
        con.locate(t.row, t.column);
        con.print_line(t.text);
    }
    p.wait_for_key();
    draw_field(con);
    do p.poll();
    while (p.key != "q"sv && p.key != "Q"sv);
    p.reset_text_mode();
    return Screen::GamesMenu;
}

}  // namespace gz
