// The console in a desktop window: the window, the keyboard, the sound
// device and the steady clock as the real-time loop's platform.
#include "sdl/sdl_host.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <poll.h>

#include "console/console.hpp"
#include "realtime/host_timing.hpp"
#include "realtime/key_table.hpp"
#include "realtime/loop.hpp"
#include "realtime/steady_clock.hpp"
#include "sdl/audio_out.hpp"
#include "sdl/key_map.hpp"
#include "sdl/presenter.hpp"
#include "sdl/screenshot.hpp"
#include "sdl/x11.hpp"

namespace gz {

namespace {

using namespace host_timing;

// Which key presses the X server sent as auto-repeats. SDL's X11 layer takes
// a release that a press of the same key follows within a millisecond for an
// auto-repeat: it drops the release and flags the press. With detectable
// auto-repeat (which SDL asks for) the server itself sends a held key's
// repeats as presses with no release between them, so a flagged press that
// followed a real release is a real press: a paste, or a key typed twice fast.
class RawRepeats {
public:
    explicit RawRepeats(bool detectable) : detectable_(detectable) {
        if (detectable_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    // A raw event from the window system.
    void raw(const SDL_SysWMmsg& msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (msg.subsystem != SDL_SYSWM_X11) return;
        const XEvent& x = msg.msg.x11.event;
        if (x.type != KeyPress && x.type != KeyRelease) return;
        const std::size_t code = x.xkey.keycode & 0xFF;
        if (x.type == KeyPress) {
            last_press_held_ = held_[code];
            press_seen_ = true;
        }
        held_[code] = x.type == KeyPress;
#else
        (void)msg;
#endif
    }

    // Whether SDL's key-down event is an auto-repeat.
    bool repeat(const SDL_KeyboardEvent& key) {
        const bool seen = press_seen_;
        press_seen_ = false;
        if (!key.repeat) return false;
        return !detectable_ || !seen || last_press_held_;
    }

private:
    bool detectable_;
    std::array<bool, 256> held_{};
    bool press_seen_ = false;
    bool last_press_held_ = false;
};

// Whether the X server sends a held key's repeats without releases.
bool detectable_repeat(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetDetectable = int (*)(Display*, int*);
    static const auto get = x11::function<GetDetectable>("XkbGetDetectableAutoRepeat");
    Display* d = nullptr;
    Window xw = 0;
    int supported = 0;
    return get && x11::window_of(window, d, xw) && get(d, &supported) != 0 && supported != 0;
#else
    (void)window;
    return false;
#endif
}

// From now on an X error is no reason to end: while the window is destroyed,
// SDL's second connection may still send a wake-up to it, and Xlib's own
// handler would end the program with status 1 for that.
void quiet_x_errors() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "x11") != 0) return;
    using Handler = int (*)(Display*, XErrorEvent*);
    using SetHandler = Handler (*)(Handler);
    if (const auto set = x11::function<SetHandler>("XSetErrorHandler")) set([](Display*, XErrorEvent*) { return 0; });
#endif
}

// Lets SDL read the X connection only when there is something to read. SDL's
// own waits and polls read it, and find nothing, several times a call: the
// program sleeps in poll() on the connection instead, and SDL reads it once
// it is readable, once Xlib holds events already read, or after a signal
// (SDL turns SIGINT and SIGTERM into a quit event when it reads). Events that
// SDL or another thread queue come through the queue, or wake the connection.
class EventGate {
public:
    explicit EventGate(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
        Window xw = 0;
        if (queued_ && x11::window_of(window, display_, xw)) fd_ = ConnectionNumber(display_);
#else
        (void)window;
#endif
    }

    // Sleeps until `timeout_ms` have passed (-1: never) or something comes.
    void wait(int timeout_ms) {
        if (fd_ < 0) {
            SDL_WaitEventTimeout(nullptr, timeout_ms);
            return;
        }
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || held()) {
            due_ = true;
            return;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) != 0) due_ = true;  // readable, or a signal came
        looked_ = true;
    }

    // Whether SDL must read the connection before the queue is taken.
    bool read_due() {
        if (fd_ < 0) return true;
        bool due = due_ || held();
        if (!due && !looked_) {
            pollfd p{fd_, POLLIN, 0};
            due = poll(&p, 1, 0) != 0;
        }
        due_ = looked_ = false;
        return due;
    }

private:
    // Events Xlib has already read (while SDL or the program asked the server something).
    bool held() const {
#if defined(SDL_VIDEO_DRIVER_X11)
        return queued_(display_, QueuedAlready) > 0;
#else
        return false;
#endif
    }

#if defined(SDL_VIDEO_DRIVER_X11)
    using EventsQueued = int (*)(Display*, int);
    EventsQueued queued_ = x11::function<EventsQueued>("XEventsQueued");
    Display* display_ = nullptr;
#endif
    int fd_ = -1;
    bool due_ = true;
    bool looked_ = false;  // a wait has looked at the connection since the last read
};

class Window final : public Platform {
public:
    Window(std::unique_ptr<Presenter> presenter, std::unique_ptr<AudioOut> audio)
        : presenter_(std::move(presenter)),
          audio_(std::move(audio)),
          raw_(detectable_repeat(presenter_->window())),
          gate_(presenter_->window()) {}

    ~Window() override {
        audio_.reset();
        quiet_x_errors();
        presenter_.reset();
        SDL_Quit();
    }

    std::int64_t now_ns() override { return steady_now_ns(); }
    std::optional<std::int64_t> started_ns() const override { return program_start_ns(); }

    void wait_until(std::int64_t until_ns) override {
        if (until_ns == never) {
            gate_.wait(-1);
            return;
        }
        const std::int64_t left = until_ns - now_ns();
        if (left <= 0) return;
        gate_.wait(static_cast<int>(std::clamp<std::int64_t>((left + ms_ns - 1) / ms_ns, 1, 1'000'000'000)));
    }

    void take_events(EventSink& sink) override {
        presenter_->settle();
        if (gate_.read_due()) SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e, sink);
        sink.key(mapper_.flush());
    }

    bool seen() const override { return presenter_->seen(); }

    void show(const Frame& frame, bool frame_changed, const CursorState& cursor, std::uint32_t cursor_rgb) override {
        if (frame_changed)
            presenter_->show(frame, cursor, cursor_rgb);
        else
            presenter_->present(cursor, cursor_rgb);  // only the cursor blinked
    }
    std::int64_t blink(const CursorState& cursor, std::uint32_t cursor_rgb, std::int64_t real_ns) override {
        return presenter_->blink(cursor, cursor_rgb, real_ns);
    }

    void sound(const Tone& tone, std::int64_t) override {
        if (audio_) audio_->add(tone);
    }

    // The sound device has started while the first screen was drawn; the
    // program takes its first key once it plays, so that the first tone
    // finds it playing (a sound server may take a second or two).
    void waiting(bool now_waiting) override {
        if (now_waiting && audio_) audio_->wait_until_playing();
    }

    std::optional<std::int64_t> sound_reached(std::int64_t real_ns) override {
        return audio_ ? audio_->console_reached(real_ns) : std::nullopt;
    }
    std::int64_t look_by_ns(std::int64_t real_ns) override { return audio_ ? audio_->look_by(real_ns) : never; }

    void toggle_fullscreen() override { presenter_->toggle_fullscreen(); }
    void toggle_mute() override {
        if (audio_) audio_->toggle_mute();
    }
    void screenshot(const Frame& frame) override;

    // After end_program: the last picture stays until a key typed from now on, or the window closes.
    void hold(const Frame& frame);

private:
    void handle(const SDL_Event& e, EventSink& sink);

    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<AudioOut> audio_;
    KeyMapper mapper_;
    RawRepeats raw_;
    EventGate gate_;
};

void Window::handle(const SDL_Event& e, EventSink& sink) {
    switch (e.type) {
        case SDL_QUIT:
            throw WindowClosed{};
        case SDL_SYSWMEVENT:
            if (e.syswm.msg) raw_.raw(*e.syswm.msg);
            return;
        case SDL_KEYDOWN: {
            SDL_Event key = e;
            key.key.repeat = raw_.repeat(e.key) ? 1 : 0;
            sink.key(mapper_.feed(key));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                presenter_->invalidate();
                sink.redraw();
            }
            break;
        default:
            break;
    }
    sink.key(mapper_.feed(e));
}

// The picture as a file, and where it went on standard error.
void Window::screenshot(const Frame& frame) {
    std::string error;
    const std::filesystem::path path = save_screenshot(frame, error);
    if (path.empty())
        std::fprintf(stderr, "gizzard: cannot save a screenshot: %s\n", error.c_str());
    else
        std::fprintf(stderr, "gizzard: screenshot saved to %s\n", path.c_str());
}

void Window::hold(const Frame& frame) {
    const Uint32 since = SDL_GetTicks();
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(longest_wait_ns / ms_ns))) continue;
        switch (e.type) {
            case SDL_QUIT:
                return;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
                presenter_->settle();
                presenter_->invalidate();
                if (presenter_->seen()) presenter_->show(frame, {}, 0);
                break;
            case SDL_KEYDOWN: {
                if (raw_.repeat(e.key) || !SDL_TICKS_PASSED(e.key.timestamp, since)) break;
                if (is_modifier(e.key.keysym.scancode)) break;
                const KeyResult r = mapper_.feed(e);
                if (r.toggle_fullscreen) {
                    presenter_->toggle_fullscreen();
                    presenter_->show(frame, {}, 0);
                    break;
                }
                if (r.screenshot) {
                    screenshot(frame);
                    break;
                }
                if (r.toggle_mute) {
                    toggle_mute();
                    break;
                }
                return;
            }
            case SDL_SYSWMEVENT:
                if (e.syswm.msg) raw_.raw(*e.syswm.msg);
                break;
            default:
                break;
        }
    }
}

class WindowHost final : public SdlHost {
public:
    explicit WindowHost(std::unique_ptr<Window> window) : window_(std::move(window)), loop_(*window_) {}

    void sync(Console& con) override { loop_.sync(con); }
    void sound(const Tone& tone) override { loop_.sound(tone); }
    void ended(Console& con) override { loop_.ended(con); }
    long idle(Console& con) override { return loop_.idle(con); }
    void hold() override { window_->hold(loop_.frame()); }
    RealtimeLoop& loop() override { return loop_; }

private:
    std::unique_ptr<Window> window_;
    RealtimeLoop loop_;
};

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
    return std::make_unique<WindowHost>(std::make_unique<Window>(std::move(presenter), std::move(audio)));
}

}  // namespace gz
