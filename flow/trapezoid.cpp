// The angry trapezoid (to be drawn).
#include "flow/screens.hpp"

namespace gz {

Screen trapezoid(Program& p) {
    p.wait_for_key();
    return Screen::MainMenu;
}

}  // namespace gz
