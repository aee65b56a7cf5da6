// Every screen routine: takes the shared program state, returns the next screen.
#pragma once

#include "flow/program.hpp"

namespace gz {

Screen title(Program& p);
Screen main_menu(Program& p);
Screen trapezoid(Program& p);
Screen games_menu(Program& p);
Screen farewell(Program& p);
Screen clock_kick(Program& p);
Screen piano_avoider(Program& p);
Screen pro_baseball(Program& p);
Screen flossing(Program& p);
Screen lost_in_the_dark(Program& p);

}  // namespace gz
