// The program's command line: the window options, help and version.
#pragma once

#include <cstdio>
#include <string>

#include "sdl/sdl_host.hpp"

namespace gz {

enum class CommandLine { Run, Help, Version, Bad };

// The run files named on the command line: empty for none.
struct RunFiles {
    std::string record;  // the keys as they are played go there
    std::string replay;  // the keys of that run are played first
};

// Reads the options into `options` and `runs`; a wrong one is reported on standard error.
CommandLine read_command_line(int argc, char** argv, WindowOptions& options, RunFiles& runs);

void print_usage(std::FILE* to);

}  // namespace gz
