// Revi zi roz Urod, the walk in the dark (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen lost_in_the_dark(Program&) { return Screen::GamesMenu; }

}  // namespace gz
