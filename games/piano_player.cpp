// The player of Vurez-Ezorezo: a stick figure in light grey.
#include "games/piano_game.hpp"

namespace gz::piano {

void draw_legs(Console& con, int px, int colour) {
    con.draw_line(px - 5, 172, px, 165, colour);
    con.draw_line(px, 165, px + 5, 172, colour);
}

void draw_player(Console& con, int px) {
    con.draw_circle(px, 150, 5, player_colour);
    con.draw_line(px, 155, px, 165, player_colour);
    draw_legs(con, px, player_colour);
    con.draw_line(px - 4, 161, px, 157, player_colour);
    con.draw_line(px, 157, px + 4, 161, player_colour);
}

}  // namespace gz::piano
