// What the parts of Vurez-Ezorezo share: its colours, the player figure
// and the lost ending.
#pragma once

#include "flow/program.hpp"

namespace gz::piano {

constexpr int field_colour = 2;
constexpr int piano_colour = 0;
constexpr int player_colour = 7;

// The stick figure with its head centred at (px, 150) and its feet on y = 172.
void draw_player(Console& con, int px);
// The two legs, from the hip at (px, 165) down to the floor.
void draw_legs(Console& con, int px, int colour);

// The piano eats the player; ends when a key is pressed during the kicking.
Screen lose(Program& p);

}  // namespace gz::piano
