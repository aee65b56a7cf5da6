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

namespace {

// The real-time loop, except that the program's end never returns: once the
// last picture is shown and the page told, the program stops where it stands,
// so the page needs no unwinding out of it.
class PageHost final : public gz::Host {
public:
    explicit PageHost(gz::RealtimeLoop& loop) : loop_(loop) {}
    void sync(gz::Console& console) override { loop_.sync(console); }
    void sound(const gz::Tone& tone) override { loop_.sound(tone); }
    long idle(gz::Console& console) override { return loop_.idle(console); }
    void ended(gz::Console& console) override {
        loop_.ended(console);
        gz::page::ended(0);
        gz::page::halt();
    }

private:
    gz::RealtimeLoop& loop_;
};

}  // namespace

int main() {
    // The program outlives main: main returns to the page at its first wait.
    static gz::PagePlatform platform;
    static gz::RealtimeLoop loop(platform);
    static PageHost host(loop);
    static gz::Console console(host);
    static gz::Program program(console);
    const std::optional<std::string> run = gz::page::run_link();
    static gz::RunLink link(loop, run);
    gz::run_program(program, [](gz::Screen s) { gz::page::screen(gz::screen_name(s)); });
    return 0;
}
