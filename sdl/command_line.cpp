// The program's command line: the window options, help and version.
#include "sdl/command_line.hpp"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

namespace gz {

namespace {

// Turns argv into window options, run file names and a verdict for the caller. The table gives
// getopt_long a code for each long option, and the switch on that code stores a value or returns
// early. Help, version and the first mistake end the reading at once: what came before stays
// stored, what follows goes unread. Stray arguments are looked for last.
constexpr int largest_scale = 32;

// Codes for the long-only options start at 256, above any character, so they cannot meet 'h' or
// the ':' and '?' that getopt returns for errors.
enum Option : int { help = 'h', version = 256, fullscreen, scale, mute, record, replay, terminal };

constexpr option options_table[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"fullscreen", no_argument, nullptr, fullscreen},
    {"scale", required_argument, nullptr, scale},
    {"mute", no_argument, nullptr, mute},
    {"terminal", no_argument, nullptr, terminal},
    {"record", required_argument, nullptr, record},
    {"replay", required_argument, nullptr, replay},
    {nullptr, 0, nullptr, 0},
};

// The option that getopt names in `optopt` when a value came with one that
// takes none (--mute=1): -h never fails, so 'h' too can only mean --help.
const char* long_name(int val) {
    // Options that take a value are passed over: a missing value comes back as ':' and is reported
    // without this lookup.
    for (const option& o : options_table)
        if (o.name && o.val == val && o.has_arg == no_argument) return o.name;
    return nullptr;
}

// Writes out only on success, so a refused text leaves the earlier scale as it was.
bool read_scale(const char* text, int& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would refuse a good
    // number.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // Without digits end stays at text; in 3x it stops at the x. The range is tested while n is
    // still a long, so the cast loses nothing.
    if (errno != 0 || end == text || *end != '\0' || n < 1 || n > largest_scale) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

void print_usage(std::FILE* to) {
    // The one %d prints largest_scale, so the help follows the limit that read_scale enforces.
    std::fprintf(to,
                 "Usage: gizzard [OPTION]...\n"
                 "A joke program with five tiny games and a farewell that wants cheese.\n"
                 "\n"
                 "Options:\n"
                 "      --fullscreen  start in full screen\n"
                 "      --scale N     open a window of N times 320x240 pixels (N from 1 to %d;\n"
                 "                    without it, the largest that fits the desktop)\n"
                 "      --mute        open no sound device; every beep and tune still takes its time\n"
                 "      --terminal    play in this terminal, not a window: text as text, pictures\n"
                 "                    as sixel images or half blocks; sound on the sound device of\n"
                 "                    a local session, else (--mute, over SSH, no device) one ring\n"
                 "                    of the terminal's bell for each beep, tunes silent\n"
                 "      --record FILE write the keys as they are played to FILE (created or replaced),\n"
                 "                    a line for each key, kept even if the program is stopped\n"
                 "      --replay FILE play the run in FILE at the program's own pace; a key typed\n"
                 "                    stops it, and the keyboard is yours once it ends\n"
                 "  -h, --help        show this help and exit\n"
                 "      --version     show the version and exit\n"
                 "\n"
                 "Window keys (the program never sees them):\n"
                 "  F11, Alt+Enter    full screen on and off\n"
                 "  F10               sound off and on\n"
                 "  F12               save a screenshot as a PNG file in your pictures folder\n"
                 "                    (or the current folder); its path is printed on standard error\n"
                 "\n"
                 "In a terminal: F10 sound or bell off and on; Ctrl+C ends, Ctrl+Z stops.\n"
                 "\n"
                 "To leave: type cheese at the farewell, or close the window.\n",
                 largest_scale);
}

CommandLine read_command_line(int argc, char** argv, WindowOptions& options, RunFiles& runs) {
    // getopt's own messages are turned off, since the switch below prints its own.
    opterr = 0;
    optind = 1;
    for (;;) {
        // The leading colon makes a missing value come back as ':' instead of '?', which keeps the
        // two mistakes apart.
        const int c = getopt_long(argc, argv, ":h", options_table, nullptr);
        if (c == -1) break;
        switch (c) {
            case help:
                return CommandLine::Help;
            case version:
                return CommandLine::Version;
            case fullscreen:
                options.fullscreen = true;
                break;
            case scale:
                if (!read_scale(optarg, options.scale)) {
                    std::fprintf(stderr, "gizzard: --scale takes a whole number from 1 to %d, not '%s'\n",
                                 largest_scale, optarg);
                    return CommandLine::Bad;
                }
                break;
            case mute:
                options.mute = true;
                break;
            case terminal:
                options.terminal = true;
                break;
            case record:
            case replay:
                // --record= arrives as an empty value, which in RunFiles means no file, so it is
                // refused here.
                if (*optarg == '\0') {
                    std::fprintf(stderr, "gizzard: --%s needs a file name\n", c == record ? "record" : "replay");
                    return CommandLine::Bad;
                }
                (c == record ? runs.record : runs.replay) = optarg;
                break;
            case ':':
                std::fprintf(stderr, "gizzard: %s needs a value\n", argv[optind - 1]);
                return CommandLine::Bad;
            // For '?', optopt tells the cases apart: --mute=1 leaves the code of mute, -x leaves
            // 'x', and an unknown long option leaves 0, so its text is taken from argv.
            default:
                if (const char* name = long_name(optopt))
                    std::fprintf(stderr, "gizzard: --%s takes no value\n", name);
                else if (optopt != 0)
                    std::fprintf(stderr, "gizzard: unknown option '-%c'\n", optopt);
                else
                    std::fprintf(stderr, "gizzard: unknown option '%s'\n", argv[optind - 1]);
                return CommandLine::Bad;
        }
    }
    // GNU getopt_long moves other arguments behind the options, so optind now stands at the first
    // of them.
    if (optind < argc) {
        std::fprintf(stderr, "gizzard: unexpected argument '%s'\n", argv[optind]);
        return CommandLine::Bad;
    }
    return CommandLine::Run;
}

}  // namespace gz
