// The clock-kicking game: a grandfather clock, a figure in the colour the
// user picks, and ten kicks with a beep each.
#include <string>
#include <string_view>

#include "flow/screens.hpp"
#include "games/clock_picture.hpp"

namespace gz {

using namespace std::string_view_literals;

namespace {

constexpr int green = 2;
constexpr int white = 15;
constexpr int black = 0;
constexpr int kicks_per_game = 10;
constexpr long kick_pause = 500;

int ask_body_color(Program& p) {
    p.con.locate(1, 1);
    p.con.print_line("Would you like to be green? (y/n)");
    p.drain_keys(100);
    p.wait_for_key();
    const int colour = p.key == "y"sv || p.key == "Y"sv ? green : white;
    p.con.locate(1, 1);
    p.con.print_line(std::string(35, ' '));
    return colour;
}

// The left leg swung up against the clock, or back on the ground.
void draw_kick(Console& con, bool up, int body_color) {
    con.draw_line(140, 199, 180, 160, up ? black : body_color);
    con.draw_line(180, 160, 140, 120, up ? body_color : black);
}

// The shallow V over the mouth.
void draw_wince(Console& con, int colour) {
    con.draw_line(170, 85, 180, 87, colour);
    con.draw_line(180, 87, 190, 85, colour);
}

void kick(Program& p, int body_color) {
    Console& con = p.con;
    do p.poll();
    while (p.key != "K"sv && p.key != "k"sv);
    draw_kick(con, true, body_color);
    draw_wince(con, black);
    con.beep();
    con.pause(kick_pause);
}

void recover(Console& con, int body_color) {
    draw_kick(con, false, body_color);
    draw_wince(con, body_color);
}

}  // namespace

Screen clock_kick(Program& p) {
    Console& con = p.con;
    clock_art::draw_clock(con);
    const int body_color = ask_body_color(p);
    clock_art::draw_figure(con, body_color);
    int kick_count = 0;
    con.locate(1, 1);
    con.print_line("Press K to kick the clock!!!!!");
    for (;;) {
        kick(p, body_color);
        ++kick_count;
        recover(con, body_color);
        if (kick_count >= kicks_per_game) break;
    }
    con.locate(12, 15);
    con.print_line("GAME OVER!");
    p.drain_keys(100);
    p.wait_for_key();
    p.reset_text_mode();
    return Screen::GamesMenu;
}

}  // namespace gz
