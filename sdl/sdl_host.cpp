// The console in a desktop window: the host that ties the window, the
// keyboard, the sound device and real time together.
#include "sdl/sdl_host.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

#include "console/console.hpp"
#include "console/frame.hpp"
#include "console/palette.hpp"
#include "realtime/cursor.hpp"
#include "realtime/host_timing.hpp"
#include "realtime/key_inlet.hpp"
#include "realtime/key_table.hpp"
#include "realtime/latency_probe.hpp"
#include "realtime/pacer.hpp"
#include "sdl/audio_out.hpp"
#include "sdl/key_map.hpp"
#include "sdl/presenter.hpp"
#include "sdl/screenshot.hpp"

namespace gz {

namespace {

using namespace host_timing;
// Real time between two looks at the event queue while the console does not wait.
constexpr std::int64_t pump_every_ns = 4 * ms_ns;

std::int64_t real_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class WindowHost final : public SdlHost {
public:
    WindowHost(std::unique_ptr<Presenter> presenter, std::unique_ptr<AudioOut> audio)
        : presenter_(std::move(presenter)), audio_(std::move(audio)) {}

    ~WindowHost() override {
        presenter_.reset();
        audio_.reset();
        SDL_Quit();
    }

    void sync(Console& con) override {
        const std::int64_t c = con.clock().now_ns();
        // While the program only polls, one look per stretch of slack is enough;
        // anything else it does gets a look within check_every_ns.
        if (c < next_check_ && (con.idle_polls() > 0 || c < last_check_ + check_every_ns)) return;
        last_check_ = c;
        next_check_ = c + check_every_ns;
        service(con, c);
    }

    void sound(const Tone& tone) override {
        inlet_.speaker(tone);
        if (audio_) audio_->add(tone);
    }

    void ended(Console& con) override { show(con, real_now()); }

    void hold() override;

private:
    void service(Console& con, std::int64_t c);
    void follow_sound(std::int64_t real);
    bool wait(Console& con, std::int64_t c, bool idle);
    bool drain(Console& con);
    bool handle(const SDL_Event& e, Console& con);
    void deliver(const KeyResult& r, Console& con, bool& delivered);
    bool changed(const Console& con, std::int64_t real) const;
    std::int64_t next_show_ns(const Console& con, std::int64_t real) const;
    void maybe_show(Console& con, std::int64_t real);
    void show(Console& con, std::int64_t real);
    void screenshot(const Frame& frame);

    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<AudioOut> audio_;
    KeyMapper mapper_;
    KeyInlet inlet_;
    Pacer pacer_;
    [[no_unique_address]] LatencyProbe probe_;
    Frame frame_;
    bool started_ = false;
    bool redraw_ = false;
    std::int64_t next_check_ = 0;
    std::int64_t last_check_ = 0;
    std::int64_t last_pump_ = 0;
    std::int64_t last_show_ = -frame_ns;
    std::uint64_t shown_revision_ = std::numeric_limits<std::uint64_t>::max();
    CursorState shown_cursor_{};
};

void WindowHost::service(Console& con, std::int64_t c) {
    const std::int64_t real = real_now();
    if (!started_) {
        started_ = true;
        pacer_.rebase(c, real);
    }
    follow_sound(real);
    const bool idle = con.idle_polls() >= idle_after_polls;
    if (idle) probe_.waiting(c);
    bool key_came = false;
    if (pacer_.wait_needed(c, real, idle) > 0) {
        key_came = wait(con, c, idle);
    } else {
        if (real - last_pump_ >= pump_every_ns) {
            last_pump_ = real;
            key_came = drain(con);
        }
        maybe_show(con, real_now());
    }
    if (idle && !key_came) {
        // Only polls until the program does something else: look again when
        // the console is due to run past the slack.
        const std::int64_t ahead = pacer_.ahead(c, real_now());
        next_check_ = c + std::max(check_every_ns, Pacer::idle_slack_ns - ahead + check_every_ns);
    }
}

// While sound plays, the console keeps pace with the device rather than the wall clock.
void WindowHost::follow_sound(std::int64_t real) {
    if (!audio_) return;
    if (const std::optional<std::int64_t> at = audio_->console_reached(real)) pacer_.device_reached(*at, real);
}

// Waits until real time has caught up with the console clock, showing frames
// as they fall due and taking events as they come. True when a key ended the
// wait early.
bool WindowHost::wait(Console& con, std::int64_t c, bool idle) {
    bool key_came = false;
    for (;;) {
        std::int64_t real = real_now();
        maybe_show(con, real);
        follow_sound(real);
        const std::int64_t ahead = pacer_.ahead(c, real);
        if (ahead <= 0) break;
        const std::int64_t until = std::min({real + ahead, next_show_ns(con, real), real + longest_wait_ns});
        const int timeout_ms = static_cast<int>(std::max<std::int64_t>(1, (until - real + ms_ns - 1) / ms_ns));
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, timeout_ms)) continue;
        bool delivered = handle(e, con);
        delivered = drain(con) || delivered;
        if (delivered && idle) {
            // Nothing but polling has happened since the console ran ahead:
            // let the key take effect now rather than when real time catches up.
            pacer_.rebase(c, real_now());
            key_came = true;
            break;
        }
    }
    last_pump_ = real_now();
    return key_came;
}

// Takes every queued event; true when keys went to the console.
bool WindowHost::drain(Console& con) {
    bool delivered = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) delivered = handle(e, con) || delivered;
    deliver(mapper_.flush(), con, delivered);
    return delivered;
}

void WindowHost::deliver(const KeyResult& r, Console& con, bool& delivered) {
    const KeyInlet::Taken taken = inlet_.offer(r, con.keys(), con.clock().now_ns());
    if (taken.queued > 0) {
        probe_.key_arrived(con.revision(), con.clock().now_ns());
        delivered = true;
    }
    if (taken.bell && audio_) audio_->add(*taken.bell);
    if (r.toggle_fullscreen) presenter_->toggle_fullscreen();
    if (r.toggle_mute && audio_) audio_->toggle_mute();
    if (r.screenshot) {
        Frame shot;
        make_frame(con, shot);
        screenshot(shot);
    }
}

// The picture as a file, and where it went on standard error.
void WindowHost::screenshot(const Frame& frame) {
    std::string error;
    const std::filesystem::path path = save_screenshot(frame, error);
    if (path.empty())
        std::fprintf(stderr, "gizzard: cannot save a screenshot: %s\n", error.c_str());
    else
        std::fprintf(stderr, "gizzard: screenshot saved to %s\n", path.c_str());
}

bool WindowHost::handle(const SDL_Event& e, Console& con) {
    switch (e.type) {
        case SDL_QUIT:
            throw WindowClosed{};
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                presenter_->invalidate();
                redraw_ = true;
            }
            break;
        default:
            break;
    }
    bool delivered = false;
    deliver(mapper_.feed(e), con, delivered);
    return delivered;
}

bool WindowHost::changed(const Console& con, std::int64_t real) const {
    if (!presenter_->seen()) return false;  // hidden or minimised: nothing to show
    return redraw_ || con.revision() != shown_revision_ || cursor_state(con, real) != shown_cursor_;
}

// Real time at which a frame must next be shown if nothing else happens.
std::int64_t WindowHost::next_show_ns(const Console& con, std::int64_t real) const {
    std::int64_t at = never;
    if (changed(con, real)) at = last_show_ + frame_ns;
    if (!con.graphics() && con.reading_line() && presenter_->seen()) at = std::min(at, next_blink_ns(real));
    return std::max(at, real);
}

void WindowHost::maybe_show(Console& con, std::int64_t real) {
    if (real - last_show_ >= frame_ns && changed(con, real)) show(con, real);
}

void WindowHost::show(Console& con, std::int64_t real) {
    const CursorState cursor = cursor_state(con, real);
    const std::uint32_t cursor_rgb = palette[con.foreground() & 15];
    if (redraw_ || con.revision() != shown_revision_) {
        make_frame(con, frame_);
        presenter_->show(frame_, cursor, cursor_rgb);
    } else {
        presenter_->present(cursor, cursor_rgb);  // only the cursor blinked
    }
    probe_.frame_shown(con.revision());
    shown_revision_ = con.revision();
    shown_cursor_ = cursor;
    last_show_ = real;
    redraw_ = false;
}

// The last picture stays until a key typed from now on, or the window closes.
void WindowHost::hold() {
    const Uint32 since = SDL_GetTicks();
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(longest_wait_ns / ms_ns))) continue;
        switch (e.type) {
            case SDL_QUIT:
                return;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
                presenter_->invalidate();
                if (presenter_->seen()) presenter_->show(frame_, {}, 0);
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat || !SDL_TICKS_PASSED(e.key.timestamp, since)) break;
                if (is_modifier(e.key.keysym.scancode)) break;
                const KeyResult r = mapper_.feed(e);
                if (r.toggle_fullscreen) {
                    presenter_->toggle_fullscreen();
                    presenter_->show(frame_, {}, 0);
                    break;
                }
                if (r.screenshot) {
                    screenshot(frame_);
                    break;
                }
                if (r.toggle_mute) {
                    if (audio_) audio_->toggle_mute();
                    break;
                }
                return;
            }
            default:
                break;
        }
    }
}

}  // namespace

SdlHost::~SdlHost() = default;

std::unique_ptr<SdlHost> SdlHost::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_APP_NAME, "GIZZARD");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Presenter> presenter = Presenter::open(options, error);
    if (!presenter) {
        SDL_Quit();
        return nullptr;
    }
    SDL_StartTextInput();
    std::unique_ptr<AudioOut> audio = options.mute ? nullptr : AudioOut::open();
    return std::make_unique<WindowHost>(std::move(presenter), std::move(audio));
}

}  // namespace gz
