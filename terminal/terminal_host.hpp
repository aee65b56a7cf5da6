// The console in the terminal the program was started in.
#pragma once

#include "sdl/sdl_host.hpp"

namespace gz {

// Runs the program from its title in this terminal; its exit status (2 when
// standard input or output is not a terminal).
int run_in_terminal(const WindowOptions& options);

}  // namespace gz
