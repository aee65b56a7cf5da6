// Zud Avozorov '94, the baseball screen (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen pro_baseball(Program&) { return Screen::GamesMenu; }

}  // namespace gz
