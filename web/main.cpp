// GIZZARD in a web page: runs the program from its title on the page's
// canvas, replaying the run its address gives.
#include <optional>
#include <string>

#include "console/console.hpp"
#include "flow/program.hpp"
#include "realtime/loop.hpp"
#include "web/page.hpp"
#include "web/run_link.hpp"
#include "web/web_host.hpp"

int main() {
    // The program outlives main: main returns to the page at its first wait.
    static gz::PagePlatform platform;
    static gz::RealtimeLoop host(platform);
    static gz::Console console(host);
    static gz::Program program(console);
    const std::optional<std::string> run = gz::page::run_link();
    static gz::RunLink link(host, run);
    try {
        gz::run_program(program, [](gz::Screen s) { gz::page::screen(gz::screen_name(s)); });
    } catch (const gz::ProgramEnd& end) {
        // The last picture stays on the page.
        gz::page::ended(end.status);
    }
    return 0;
}
