// The clock-kicking game (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen clock_kick(Program&) { return Screen::GamesMenu; }

}  // namespace gz
