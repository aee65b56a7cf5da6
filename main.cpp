// GIZZARD: opens the console in a window and runs the program from its title.
#include <cstdio>

#include "console/console.hpp"
#include "flow/program.hpp"
#include "sdl/sdl_host.hpp"

int main() {
    std::string error;
    std::unique_ptr<gz::SdlHost> host = gz::SdlHost::open(gz::WindowOptions{}, error);
    if (!host) {
        std::fprintf(stderr, "gizzard: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    gz::Console console(*host);
    gz::Program program(console);
    try {
        gz::run_program(program);
    } catch (const gz::ProgramEnd& end) {
        host->hold();
        return end.status;
    } catch (const gz::WindowClosed&) {
        return 0;
    }
    return 0;
}
