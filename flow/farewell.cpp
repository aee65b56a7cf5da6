// The farewell sequence (to be built).
#include "flow/screens.hpp"

namespace gz {

Screen farewell(Program& p) { p.con.end_program(); }

}  // namespace gz
