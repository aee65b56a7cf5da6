// Vurez-Ezorezo, the piano-avoiding game (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen piano_avoider(Program&) { return Screen::GamesMenu; }

}  // namespace gz
