// gizzard-render: runs the program headless with a key script or a recorded
// run and writes the screen it then shows to a PNG file (or a part of it
// fitted into a square, for icons), or the run up to then as an animated GIF;
// or checks that such a file still shows it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/bench.hpp"
#include "headless/key_script.hpp"
#include "image/fit.hpp"
#include "image/gif.hpp"
#include "image/icon.hpp"
#include "image/png.hpp"
#include "runs/run_io.hpp"
#include "runs/screen_check.hpp"

namespace {

// The wait given to an animation's last frame when main closes it; the usage text promises the
// same 2 seconds, so the two must change together.
constexpr std::int64_t hold_ns = 2 * gz::seconds;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: gizzard-render OUT.png [KEYS | --replay RUN] [OPTION]...\n"
                 "       gizzard-render --animate OUT.gif [KEYS | --replay RUN] [OPTION]...\n"
                 "  KEYS: keys typed one at each wait; \\r Enter, \\b Backspace, \\xHH a code,\n"
                 "        {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12}\n"
                 "  --replay RUN  the keys of a run file (gizzard --record), each at the console\n"
                 "             time it went in; exit status 1 if a screen it recorded differs\n"
                 "  --after S  the screen S console seconds after the last key was taken\n"
                 "             (for screens that never wait, such as flossing)\n"
                 "  --scale N  each pixel N times (default 1)\n"
                 "  --shape    the 4:3 shape the window shows (pixels made taller)\n"
                 "  --crop X1,Y1,X2,Y2 --size N  only that area (corners included), fitted\n"
                 "             into an N by N square\n"
                 "  --icon     with --crop and --size: the strokes of that area (pixels not in\n"
                 "             its corner's colour), thick and outlined, on a transparent square\n"
                 "  --animate OUT.gif  the run from its start to that screen as an animated GIF:\n"
                 "             a frame when the picture changes, at most 50 a second of console\n"
                 "             time, the last held 2 seconds before it plays again\n"
                 "  --begin N  with --animate: the animation begins once N keys have gone in\n"
                 "  --check    compare OUT.png or OUT.gif with what the program shows instead of\n"
                 "             writing it; exit status 1 when they differ\n"
                 "  --source NAME  write OUT as C++ source: NAME_width, NAME_height, NAME_rgba\n");
}

// Filled by read_options and only read after that. Which output is made follows from the strings:
// a non-empty gif means an animation and leaves out empty, and a non-empty replay takes the place
// of script. A size of 0 means that no square was asked for, so the whole screen is drawn at
// scale.
struct Options {
    std::string out, gif, script, replay, source;
    bool have_script = false;
    double after = 0;
    int scale = 1;
    bool shape = false, check = false, icon = false;
    gz::Crop crop{0, 0, 639, 199};  // the whole screen, clipped to the mode
    int size = 0;
    int begin = 0;
};

// Accepts the text only if strtol consumes all of it: "12x" stops at the x, and an empty text
// leaves end at its start, so both give nothing. A number too big for long comes back as the
// largest long, which is above the limits passed here and so is refused by the range test.
std::optional<long> whole_number(const char* text, long low, long high) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end || n < low || n > high) return std::nullopt;
    return n;
}

// False with the complaint on standard error when the command line is wrong.
bool read_options(int argc, char** argv, Options& o) {
    std::vector<std::string> plain;
    const auto bad = [](const std::string& what) {
        std::fprintf(stderr, "gizzard-render: %s\n", what.c_str());
        return false;
    };
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A lone "-" counts as a plain argument, as does everything after "--". That is how a key
        // script that itself begins with a dash can be given.
        if (options_end || a.size() < 2 || a[0] != '-') {
            plain.emplace_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        const std::string name(a);
        // An option missing from this list gets a null value, so a new one that reads its value
        // must be added here as well as to the chain below.
        const bool takes_value = a == "--after" || a == "--scale" || a == "--crop" || a == "--size" ||
                                 a == "--source" || a == "--replay" || a == "--animate" || a == "--begin";
        const char* value = nullptr;
        if (takes_value) {
            if (i + 1 >= argc) return bad(name + " needs a value");
            // The next argument is taken whatever it looks like, so "--after -1" reaches the range
            // check as a value instead of being read as another option.
            value = argv[++i];
        }
        if (a == "--shape") o.shape = true;
        else if (a == "--check") o.check = true;
        else if (a == "--icon") o.icon = true;
        else if (a == "--source") o.source = value;
        else if (a == "--replay") o.replay = value;
        else if (a == "--animate") o.gif = value;
        else if (a == "--after") {
            char* end = nullptr;
            o.after = std::strtod(value, &end);
            // strtod also reads "inf" and "nan", hence the finiteness test. The upper limit is one
            // day, which in nanoseconds is 86,400,000,000,000 and fits easily in 64 bits.
            if (end == value || *end || !std::isfinite(o.after) || o.after < 0 || o.after > 86400)
                return bad("--after takes console seconds from 0 to 86400, not '" + std::string(value) + "'");
        } else if (a == "--scale" || a == "--size" || a == "--begin") {
            const long high = a == "--scale" ? 16 : a == "--size" ? 4096 : 1'000'000;
            // Only --begin may be 0, meaning that the animation starts with the run; a scale or
            // size of 0 would leave no picture.
            const std::optional<long> n = whole_number(value, a == "--begin" ? 0 : 1, high);
            if (!n) return bad(name + " takes a whole number up to " + std::to_string(high) + ", not '" + value + "'");
            (a == "--scale" ? o.scale : a == "--size" ? o.size : o.begin) = static_cast<int>(*n);
        } else if (a == "--crop") {
            int used = 0;
            // %n stores how many characters were read and is not counted in the result, so four
            // numbers give 4. For "1,2,3,4x" it stores 7, and the x found there makes the value
            // invalid. It is looked at only after all four numbers matched, since otherwise it is
            // not set.
            if (std::sscanf(value, "%d,%d,%d,%d%n", &o.crop.x1, &o.crop.y1, &o.crop.x2, &o.crop.y2, &used) != 4 ||
                value[used] != '\0')
                return bad("--crop takes X1,Y1,X2,Y2, not '" + std::string(value) + "'");
        } else {
            return bad("unknown option '" + name + "'");
        }
    }
    // The number of plain arguments that name an output: one for a PNG, none when --animate has
    // already named the GIF. It is also the index of the key script, so in "out.png abc" the keys
    // are plain[1], while after "--animate out.gif" they are plain[0].
    const std::size_t outputs = o.gif.empty() ? 1 : 0;
    if (plain.size() < outputs) return bad("no output file named");
    if (plain.size() > outputs + 1) return bad("unexpected argument '" + plain[outputs + 1] + "'");
    if (outputs) o.out = plain[0];
    if (plain.size() > outputs) {
        o.script = plain[outputs];
        o.have_script = true;
    }
    // These checks wait until all arguments are read, so the order in which options were typed
    // does not matter.
    if (o.have_script && !o.replay.empty()) return bad("KEYS and --replay cannot go together");
    if (!o.gif.empty() && (o.size > 0 || o.icon || !o.source.empty()))
        return bad("--animate cannot go with --size, --icon or --source");
    if (o.gif.empty() && o.begin > 0) return bad("--begin goes with --animate");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        usage(stdout);
        return 0;
    }
    Options o;
    if (!read_options(argc, argv, o)) {
        usage(stderr);
        return 2;
    }
    std::vector<gz::RunKey> run;
    std::vector<std::string> keys;
    std::string error;
    if (!o.replay.empty()) {
        if (!gz::read_run_file(o.replay, run, error)) {
            std::fprintf(stderr, "gizzard-render: %s\n", error.c_str());
            return 2;
        }
    } else if (!gz::parse_key_script(o.script, keys, error)) {
        std::fprintf(stderr, "gizzard-render: cannot read the key script at \"%s\"\n", error.c_str());
        return 2;
    }
    // At most one of the two lists is filled: with --replay the script is never parsed and keys
    // stays empty.
    const std::size_t key_count = run.empty() ? keys.size() : run.size();
    // Without this check an animation told to begin after key 10 of a 5-key run would index past
    // the end of keys below. The cast is sound because read_options lets no negative number
    // through.
    if (static_cast<std::size_t>(o.begin) > key_count) {
        std::fprintf(stderr, "gizzard-render: --begin %d, but the run has %zu keys\n", o.begin, key_count);
        return 2;
    }

    gz::Bench bench;
    gz::Animator animator(o.scale, o.shape);
    // With --begin 0 frames are offered from the first step. Otherwise this stays false until the
    // asked number of keys has gone in, which the step callback notices for a replay and main
    // itself for typed keys.
    bool animating = !o.gif.empty() && o.begin == 0;
    std::size_t checked = 0;
    int differs_at = 0;
    // Must be set before any run call below, as both the screen comparison and the collecting of
    // frames happen here. It holds references to main's locals, which live as long as the bench is
    // used.
    bench.on_step = [&](gz::Bench& b) {
        // A recorded key has gone in at the step its time was reached.
        for (; checked < run.size() && run[checked].at_ns <= b.now(); ++checked) {
            // Only the first difference is kept, since later screens are likely to differ as a
            // result of it; 0 stands for none so far. Keys recorded without a screen are passed
            // over.
            if (run[checked].screen && *run[checked].screen != gz::screen_check(b.con()) && !differs_at)
                differs_at = run[checked].line;
            // checked is the index of the key just reached, so checked + 1 keys have gone in: with
            // --begin 3 this turns true at index 2, and the same step's screen is already offered.
            if (!o.gif.empty() && static_cast<int>(checked) + 1 == o.begin) animating = true;
        }
        if (animating) animator.offer(b.con());
    };
    for (const gz::RunKey& k : run) bench.press_at(k.at_ns, k.key);
    // Keys typed at waits: those before the animation begins are taken first.
    const std::size_t first = run.empty() && !o.gif.empty() ? static_cast<std::size_t>(o.begin) : 0;
    if (first > 0) {
        for (std::size_t i = 0; i < first; ++i) bench.press(keys[i]);
        // Runs until the first keys are taken before the others are queued, so that nothing shown
        // up to then enters the animation.
        bench.run_until([&] { return bench.script_done(); });
        animating = true;
    }
    for (std::size_t i = first; i < keys.size(); ++i) bench.press(keys[i]);
    if (o.after > 0) {
        // The extra time counts from the moment the last key was taken, so the script has to
        // finish before now() is read: with --after 1.5 the run goes on 1.5 console seconds past
        // that point.
        bench.run_until([&] { return bench.script_done(); });
        bench.run_until_time(bench.now() + static_cast<std::int64_t>(o.after * gz::seconds));
    } else {
        bench.run_until_waiting();
    }
    // Tested before any output is made, so a replay that strayed from its recording neither writes
    // a file nor passes --check.
    if (differs_at) {
        std::fprintf(stderr, "gizzard-render: %s:%d: the screen is not the one recorded with this key\n",
                     o.replay.c_str(), differs_at);
        return 1;
    }

    if (!o.gif.empty()) {
        const gz::Animation made = animator.finish(bench.con(), hold_ns);
        if (o.check) {
            gz::Animation old;
            std::string difference;
            // An empty error afterwards means the file was read but its pictures differ, and
            // difference then tells how; otherwise the reading failed and error says why.
            if (gz::read_gif(o.gif, old, error) && gz::same_pictures(old, made, difference)) return 0;
            std::fprintf(stderr, "gizzard-render: %s\n",
                         error.empty() ? (o.gif + " is not what the program shows now: " + difference).c_str()
                                       : error.c_str());
            return 1;
        }
        if (!gz::write_gif(o.gif, made, error)) {
            std::fprintf(stderr, "gizzard-render: %s\n", error.c_str());
            return 1;
        }
        if (o.out.empty()) return 0;
    }

    const gz::Frame frame = gz::make_frame(bench.con());
    // A square is fitted from the crop area, so --scale plays no part in it; --shape applies to
    // all three ways of drawing.
    const gz::Image img = o.size > 0 ? (o.icon ? gz::draw_icon(frame, o.crop, o.size, o.shape)
                                               : gz::fit_square(frame, o.crop, o.size, o.shape))
                                     : gz::picture(frame, o.scale, o.shape);
    if (o.check) {
        gz::Image old;
        if (gz::read_png(o.out, old, error) && old == img) return 0;
        std::fprintf(stderr, "gizzard-render: %s\n",
                     error.empty() ? (o.out + " is not what the program shows now").c_str() : error.c_str());
        return 1;
    }
    // The condition picks the writer by whether a --source name was given, and is true when that
    // writer failed.
    if (!o.source.empty() ? !gz::write_source(o.out, o.source, img, error) : !gz::write_png(o.out, img, error)) {
        std::fprintf(stderr, "gizzard-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
