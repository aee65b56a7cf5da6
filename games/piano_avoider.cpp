// Vurez-Ezorezo: step the player away from the piano with "6" and "4"; far
// enough to the right wins, too close to the piano loses.
#include <array>

#include "flow/screens.hpp"
#include "flow/text_page.hpp"
#include "games/piano_game.hpp"

namespace gz {

namespace {

using namespace piano;

constexpr int start_x = 100;
constexpr int step = 5;
constexpr int escape_beyond = 310;  // further right than this wins
constexpr int caught_below = 65;    // further left than this loses

constexpr std::array<PageLine, 7> instructions = {{
    {14, "VUREZ-EZOREZO!!!!"},
    {keep_colour, ""},
    {2, "In this game, ya gotta move away from the piano!"},
    {keep_colour, "Use the NUMERICAL keypad with num lock on to move left and right."},
    {keep_colour, "The special help feature will GUIDE you away from the piano."},
    {keep_colour, ""},
    {4, "PRESS ANY FREAKIN' KEY YA WANT TO!!!"},
}};

struct Box {
    int x1, y1, x2, y2, colour;
};

// The field, the piano body, the block at its right end and its two legs.
constexpr std::array<Box, 5> scene = {{
    {0, 0, 319, 199, field_colour},
    {10, 160, 50, 166, piano_colour},
    {50, 165, 55, 166, piano_colour},
    {15, 166, 17, 172, piano_colour},
    {45, 166, 43, 172, piano_colour},
}};

constexpr int floor_colour = 8;

void draw_scene(Console& con) {
    for (const Box& b : scene) con.fill_box(b.x1, b.y1, b.x2, b.y2, b.colour);
    con.draw_line(0, 173, 319, 173, floor_colour);
}

void comment(Console& con, int colour, const char* text) {
    con.set_color(colour);
    con.locate(1, 1);
    con.print_line(text);
}

Screen win(Program& p) {
    Console& con = p.con;
    con.locate(1, 1);
    con.set_color(14);
    con.print_line("YES!!!!!!!  YOU GOT AWAY FROM THE PIANO!");
    con.play_tune("l4 c f a f a d");
    p.drain_keys(100);
    con.locate(12, 1);
    con.set_color(7);
    con.print_line("Press any key...");
    p.wait_for_key();
    p.reset_text_mode();
    return Screen::GamesMenu;
}

}  // namespace

Screen piano_avoider(Program& p) {
    Console& con = p.con;
    show_instructions(p, instructions, 10);
    int px = start_x;
    con.clear_screen();
    con.set_mode(7, 0);
    draw_scene(con);
    for (;;) {
        draw_player(con, px);
        p.wait_for_key();
        con.fill_box(px - 6, 144, px + 6, 172, field_colour);
        if (p.key == "6") {
            px += step;
            comment(con, 7, "Good! You're moving away from the piano!");
            if (px > escape_beyond) return win(p);
        }
        if (p.key == "4") {
            px -= step;
            comment(con, 3, "OHNO! You're moving closer to the piano!");
            if (px < caught_below) return lose(p);
        }
    }
}

}  // namespace gz
