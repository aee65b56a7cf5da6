// The program's command line: the window options, help and version.
#pragma once

#include <cstdio>

#include "sdl/sdl_host.hpp"

namespace gz {

enum class CommandLine { Run, Help, Version, Bad };

// Reads the options into `options`; a wrong one is reported on standard error.
CommandLine read_command_line(int argc, char** argv, WindowOptions& options);

void print_usage(std::FILE* to);

}  // namespace gz
