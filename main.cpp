// GIZZARD: opens the console in a window and runs the program from its title.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "sdl/command_line.hpp"
#include "console/console.hpp"
#include "flow/program.hpp"
#include "realtime/loop.hpp"
#include "runs/live_run.hpp"
#include "sdl/sdl_host.hpp"
#include "terminal/terminal_host.hpp"

namespace {

// A closed standard stream would be reused by the next file opened (the X
// connection, say), and library messages would go into it.
void open_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null < 0) _exit(1);
        if (null != fd) {  // only if something else took the lower number
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    open_standard_streams();
    gz::WindowOptions options;
    gz::RunFiles runs;
    switch (gz::read_command_line(argc, argv, options, runs)) {
        case gz::CommandLine::Help:
            gz::print_usage(stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case gz::CommandLine::Version:
            std::printf("gizzard %s\n", GIZZARD_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case gz::CommandLine::Bad:
            gz::print_usage(stderr);
            return 2;
        case gz::CommandLine::Run:
            break;
    }
    if (options.terminal) {
        if (!runs.record.empty() || !runs.replay.empty()) {
            std::fprintf(stderr, "gizzard: --record and --replay are for the window, not --terminal\n");
            return 2;
        }
        return gz::run_in_terminal(options);
    }
    std::string error;
    // A run to replay is read whole and a record begun before any window opens.
    std::vector<gz::RunKey> replay;
    gz::RunRecorder recorder;
    if ((!runs.replay.empty() && !gz::read_run_file(runs.replay, replay, error)) ||
        (!runs.record.empty() && !recorder.open(runs.record, error))) {
        std::fprintf(stderr, "gizzard: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<gz::SdlHost> host = gz::SdlHost::open(options, error);
    if (!host) {
        std::fprintf(stderr, "gizzard: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    const gz::LiveRun live(host->loop(), recorder, std::move(replay), runs.replay);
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
