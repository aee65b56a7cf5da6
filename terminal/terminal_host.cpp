// The console in a terminal: its keys, its screen, the sound device of a
// local session or else the terminal's bell, as the real-time loop's platform.
#include "terminal/terminal_host.hpp"

#include <signal.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "flow/program.hpp"
#include "realtime/host_timing.hpp"
#include "realtime/loop.hpp"
#include "sdl/audio_out.hpp"
#include "terminal/half_blocks.hpp"
#include "terminal/key_reader.hpp"
#include "terminal/painter.hpp"
#include "terminal/replies.hpp"
#include "terminal/tty.hpp"

namespace gz {

namespace {

using namespace host_timing;

constexpr std::int64_t replies_wait_ns = 300 * ms_ns;

// Ctrl+C, SIGINT, SIGTERM or SIGHUP: the program ends with status 0, as when a window is closed.
struct Ended {};

bool truecolor() {
    const char* c = std::getenv("COLORTERM");
    return c && (std::string_view(c) == "truecolor" || std::string_view(c) == "24bit");
}

// The bells a silent session rings, each when the console reaches it.
class Bells {
public:
    void add(std::int64_t real_ns) { due_.push_back(real_ns); }
    std::int64_t next() const { return due_.empty() ? never : due_.front(); }
    // How many are due by `now_ns` (and forgets them).
    int take(std::int64_t now_ns) {
        int n = 0;
        for (; !due_.empty() && due_.front() <= now_ns; due_.pop_front()) ++n;
        return n;
    }

private:
    std::deque<std::int64_t> due_;
};

class Terminal final : public Platform {
public:
    Terminal(Tty& tty, std::unique_ptr<AudioOut> audio, const ReplyWatch& watch, const std::string& typed)
        : tty_(tty), audio_(std::move(audio)), watch_(watch), painter_(watch.replies().sixel, truecolor()) {
        learn_cell();
        resized();
        reader_.feed(typed, now_ns(), events_);
    }

    void console(const Console& con) { con_ = &con; }

    std::int64_t now_ns() override { return steady_now_ns(); }
    std::optional<std::int64_t> started_ns() const override { return program_start_ns(); }

    void wait_until(std::int64_t until_ns) override {
        until_ns = std::min(until_ns, bells_.next());
        if (const auto d = reader_.deadline()) until_ns = std::min(until_ns, *d);
        if (const auto d = watch_.deadline()) until_ns = std::min(until_ns, *d);
        if (until_ns > now_ns()) tty_.wait(until_ns);
        ring();
    }

    void take_events(EventSink& sink) override {
        const std::int64_t now = now_ns();
        const bool answered = watch_.answered();
        reader_.feed(watch_.take(tty_.read(), now), now, events_);
        reader_.expire(now, events_);
        for (const TermEvent& e : events_) {
            if (e.kind == TermEvent::Kind::interrupt) throw Ended{};
            if (e.kind == TermEvent::Kind::suspend)
                tty_.suspend();
            else
                sink.key(e.keys);
        }
        events_.clear();
        const TtySignals s = tty_.signals();
        if (s.end) throw Ended{};
        if (s.redraw || (!answered && watch_.answered() && late_answer())) {
            resized();
            sink.redraw();
        }
        ring();
    }

    bool seen() const override { return painter_.fits(); }

    void show(const Frame& frame, bool frame_changed, const CursorState&, std::uint32_t) override {
        if (!con_) return;
        out_.clear();
        painter_.paint(*con_, frame, frame_changed, out_);
        if (!out_.empty()) tty_.write(out_);
        if (audio_) audio_->wait_until_playing();
    }

    void sound(const Tone& tone, std::int64_t console_now_ns) override {
        if (audio_) {
            audio_->add(tone);
        } else if (tone.frequency == cost::bell_hz && tone.length_ns == cost::bell_tone_ns && bells_on_) {
            bells_.add(now_ns() + std::max<std::int64_t>(0, tone.start_ns - console_now_ns));
        }
    }

    std::optional<std::int64_t> sound_reached(std::int64_t real_ns) override {
        return audio_ ? audio_->console_reached(real_ns) : std::nullopt;
    }
    std::int64_t look_by_ns(std::int64_t real_ns) override { return audio_ ? audio_->look_by(real_ns) : never; }

    void toggle_mute() override {
        if (audio_)
            audio_->toggle_mute();
        else
            bells_on_ = !bells_on_;
    }

    // After the program's end: its last screen until a key is typed.
    void hold(const Frame& frame) {
        for (;;) {
            tty_.wait(now_ns() + longest_wait_ns);
            if (!tty_.read().empty()) return;
            const TtySignals s = tty_.signals();
            if (s.end) return;
            if (s.redraw) {
                resized();
                if (painter_.fits()) show(frame, true, {}, 0);
            }
        }
    }

private:
    // A cell's size in pixels, from the terminal's size or else its answer.
    void learn_cell() {
        const TtySize size = tty_.size();
        const Replies& r = watch_.replies();
        if (size.cols <= 0 || size.rows <= 0) return;
        if (size.width > 0 && size.height > 0)
            cell_ = {size.width / size.cols, size.height / size.rows};
        else if (r.width > 0 && r.height > 0)
            cell_ = {r.width / size.cols, r.height / size.rows};
    }

    // The answers came after the program began: true when the picture must be drawn afresh.
    bool late_answer() {
        learn_cell();
        return painter_.use_sixel(watch_.replies().sixel);
    }

    void resized() {
        TtySize size = tty_.size();
        if (size.width == 0 || size.height == 0) {
            // The cells keep the pixel size the terminal gave at start.
            size.width = cell_.cols * size.cols;
            size.height = cell_.rows * size.rows;
        }
        painter_.resize(size);
        if (!painter_.fits()) tty_.write(painter_.too_small());
    }

    void ring() {
        const int n = bells_.take(now_ns());
        if (n > 0) tty_.write(std::string(static_cast<std::size_t>(n), '\a'));
    }

    Tty& tty_;
    std::unique_ptr<AudioOut> audio_;
    ReplyWatch watch_;
    Painter painter_;
    KeyReader reader_;
    std::vector<TermEvent> events_;
    Bells bells_;
    bool bells_on_ = true;
    CellSize cell_{};  // a cell's size in pixels, if known
    const Console* con_ = nullptr;
    std::string out_;
};

class TerminalHost final : public Host {
public:
    explicit TerminalHost(Terminal& terminal) : terminal_(terminal), loop_(terminal) {}

    void sync(Console& con) override {
        terminal_.console(con);
        loop_.sync(con);
    }
    void sound(const Tone& tone) override { loop_.sound(tone); }
    long idle(Console& con) override { return loop_.idle(con); }
    void ended(Console& con) override {
        terminal_.console(con);
        loop_.ended(con);
    }
    void hold() { terminal_.hold(loop_.frame()); }

private:
    Terminal& terminal_;
    RealtimeLoop loop_;
};

// The sound device of a local session. Over SSH the device would play on the
// far machine, so the terminal's bell serves there. Its threads leave the
// signals to the program's own thread.
std::unique_ptr<AudioOut> open_sound(const WindowOptions& options) {
    if (options.mute || std::getenv("SSH_CONNECTION")) return nullptr;
    sigset_t set, old;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    std::unique_ptr<AudioOut> audio = AudioOut::open();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return audio;
}

// Waits a little for the answers to the questions (the watch takes any that
// come later); what else came meanwhile was typed.
std::string await_answers(Tty& tty, ReplyWatch& watch) {
    std::string typed;
    const std::int64_t deadline = steady_now_ns() + replies_wait_ns;
    while (!watch.answered() && steady_now_ns() < deadline) {
        tty.wait(deadline);
        typed += watch.take(tty.read(), steady_now_ns());
    }
    return typed;
}

}  // namespace

int run_in_terminal(const WindowOptions& options) {
    if (!Tty::present()) {
        std::fprintf(stderr, "gizzard: --terminal needs a terminal: standard input and output must both be one\n");
        return 2;
    }
    std::unique_ptr<AudioOut> audio = open_sound(options);
    int status = 0;
    {
        Tty tty;
        tty.write(questions);
        ReplyWatch watch(steady_now_ns());
        const std::string typed = await_answers(tty, watch);
        Terminal terminal(tty, std::move(audio), watch, typed);
        TerminalHost host(terminal);
        Console console(host);
        Program program(console);
        try {
            run_program(program);
        } catch (const ProgramEnd& end) {
            host.hold();
            status = end.status;
        } catch (const Ended&) {
            status = 0;
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace gz
