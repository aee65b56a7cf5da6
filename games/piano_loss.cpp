// The lost ending of Vurez-Ezorezo: the player is put on the piano, the lid
// shuts over him, and his legs kick until a key is pressed.
#include "games/piano_game.hpp"

namespace gz::piano {

namespace {

constexpr int on_the_piano = 45;
constexpr int lid_open_y = 140;
constexpr int lid_shut_y = 160;
constexpr long lid_frame_passes = 500;
constexpr int kick_polls = 200;

// The lid, two pixels thick, hinged at (10, 160) with its free end at end_y.
void draw_lid(Console& con, int end_y, int colour) {
    con.draw_line(10, 160, 50, end_y, colour);
    con.draw_line(10, 161, 50, end_y + 1, colour);
}

void shut_lid(Console& con) {
    for (int lid_y = lid_open_y; lid_y <= lid_shut_y; ++lid_y) {
        draw_lid(con, lid_y, piano_colour);
        con.pause(lid_frame_passes);
        draw_lid(con, lid_y, field_colour);
    }
    con.fill_box(10, 160, 50, 161, piano_colour);
}

// Polls `kick_polls` times; true as soon as one of them gives a key.
bool key_during_kick(Program& p) {
    for (int i = 0; i < kick_polls; ++i) {
        p.poll();
        if (!p.key.empty()) return true;
    }
    return false;
}

void draw_flat_legs(Console& con, int px, int colour) { con.draw_line(px - 5, 165, px + 5, 165, colour); }

}  // namespace

Screen lose(Program& p) {
    Console& con = p.con;
    p.drain_keys(100);
    const int px = on_the_piano;
    con.fill_box(10, 162, 50, 166, piano_colour);
    con.fill_box(10, 160, 50, 161, field_colour);
    draw_player(con, px);
    draw_lid(con, lid_open_y, piano_colour);
    con.locate(1, 1);
    con.set_color(4);
    con.print_line("NOOOOO!!  YOU'RE TOO CLOSE TO THE PIANO!");
    con.play_tune("l4 d f d f");
    shut_lid(con);
    con.locate(12, 1);
    con.print_line("You suck.  Press any key...");
    p.drain_keys(100);
    for (;;) {
        draw_legs(con, px, player_colour);
        if (key_during_kick(p)) break;
        draw_legs(con, px, field_colour);
        draw_flat_legs(con, px, player_colour);
        if (key_during_kick(p)) break;
        draw_flat_legs(con, px, piano_colour);
    }
    p.reset_text_mode();
    return Screen::GamesMenu;
}

}  // namespace gz::piano
