// The vedovoro dididider, the flossing game (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen flossing(Program&) { return Screen::GamesMenu; }

}  // namespace gz
