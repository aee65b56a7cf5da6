// The console in a web page: the loop that ties the canvas, the keys, the
// speaker and real time together. Every wait hands the page its thread back.
#include "web/web_host.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/palette.hpp"
#include "realtime/host_timing.hpp"
#include "realtime/key_table.hpp"
#include "web/page.hpp"

namespace gz {

namespace {

using namespace host_timing;
// Real time the console may keep the page's thread while it does not wait:
// keys and frames reach the page only when it has its thread.
constexpr std::int64_t yield_every_ns = 8 * ms_ns;

char letter_of(const std::string& key) {
    if (key.size() != 1) return 0;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return 0;
}

// A key that is one character types it, unless Ctrl or Alt alone turns it
// into a command (Ctrl and Alt together are AltGr on some systems).
bool types_text(const page::KeyEvent& e) {
    const unsigned char lead = e.key.empty() ? 0 : static_cast<unsigned char>(e.key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (e.key.empty() || e.key.size() != length) return false;
    return e.alt_graph || e.ctrl == e.alt;
}

}  // namespace

void WebHost::sync(Console& con) {
    console_ = &con;
    const std::int64_t c = con.clock().now_ns();
    // While the program only polls, one look per stretch of slack is enough;
    // anything else it does gets a look within check_every_ns.
    if (c < next_check_ && (con.idle_polls() > 0 || c < last_check_ + check_every_ns)) return;
    last_check_ = c;
    next_check_ = c + check_every_ns;
    service(con, c);
}

void WebHost::service(Console& con, std::int64_t c) {
    const std::int64_t real = page::now_ns();
    if (!started_) {
        started_ = true;
        pacer_.rebase(c, real);
        last_yield_ = real;
    }
    const bool idle = con.idle_polls() >= idle_after_polls;
    publish_waiting(con, real);
    bool key_came = false;
    if (pacer_.wait_needed(c, real, idle) > 0) {
        key_came = wait(con, c, idle);
    } else {
        maybe_show(con, real);
        if (real - last_yield_ >= yield_every_ns) {
            page::wait(0);
            last_yield_ = page::now_ns();
            key_came = take_keys(con);
        }
    }
    if (idle && !key_came) {
        // Only polls until the program does something else: look again when
        // the console is due to run past the slack.
        const std::int64_t ahead = pacer_.ahead(c, page::now_ns());
        next_check_ = c + std::max(check_every_ns, Pacer::idle_slack_ns - ahead + check_every_ns);
    }
}

// Waits until real time has caught up with the console clock, showing frames
// as they fall due and taking keys as they come. True when a key ended the
// wait early.
bool WebHost::wait(Console& con, std::int64_t c, bool idle) {
    bool key_came = false;
    for (;;) {
        std::int64_t real = page::now_ns();
        maybe_show(con, real);
        const std::int64_t ahead = pacer_.ahead(c, real);
        if (ahead <= 0) break;
        const std::int64_t until = std::min({real + ahead, next_show_ns(con, real), real + longest_wait_ns});
        page::wait(std::max<std::int64_t>(0, until - real));
        if (take_keys(con) && idle) {
            // Nothing but polling has happened since the console ran ahead:
            // let the key take effect now rather than when real time catches up.
            pacer_.rebase(c, page::now_ns());
            key_came = true;
            break;
        }
    }
    last_yield_ = page::now_ns();
    return key_came;
}

// Takes every keydown the page queued; true when keys went to the console.
bool WebHost::take_keys(Console& con) {
    bool delivered = false;
    page::KeyEvent e;
    while (page::take_key(e)) {
        const KeyDown down{usage_of(e.code), letter_of(e.key), e.ctrl && !e.alt_graph, e.alt && !e.alt_graph,
                           e.repeat};
        deliver(rules_.press(down), con, delivered);
        // The page gives a typed character with its keydown, where a window
        // gets it as text right after the key press.
        if (types_text(e)) deliver(rules_.text(e.key), con, delivered);
    }
    deliver(rules_.flush(), con, delivered);
    return delivered;
}

void WebHost::deliver(const KeyResult& r, Console& con, bool& delivered) {
    for (const std::string& k : r.keys) {
        if (con.keys().push(k)) page::key_taken(k);
        delivered = true;
    }
    if (r.toggle_fullscreen) page::toggle_fullscreen();
    if (r.toggle_mute) page::toggle_mute();
}

// The program waits for a key once it has polled an empty queue long enough;
// the page learns it with the screen it then shows.
void WebHost::publish_waiting(Console& con, std::int64_t real) {
    const bool now_waiting = con.idle_polls() >= waiting_polls && con.keys().empty();
    if (now_waiting == waiting_) return;
    if (now_waiting && changed(con, real)) show(con, real);
    waiting_ = now_waiting;
    page::waiting(now_waiting);
}

void WebHost::sound(const Tone& tone) {
    const std::int64_t console_now = console_ ? console_->clock().now_ns() : tone.start_ns;
    const std::optional<PlacedTone> placed = timeline_.place(tone, console_now, page::audio_now());
    if (placed && tone.frequency > 0) page::tone(placed->start_s, tone.frequency, placed->length_s);
}

void WebHost::ended(Console& con) { show(con, page::now_ns()); }

bool WebHost::changed(const Console& con, std::int64_t real) const {
    return con.revision() != shown_revision_ || cursor_state(con, real) != shown_cursor_;
}

// Real time at which a frame must next be shown if nothing else happens.
std::int64_t WebHost::next_show_ns(const Console& con, std::int64_t real) const {
    std::int64_t at = never;
    if (changed(con, real)) at = last_show_ + frame_ns;
    if (!con.graphics() && con.reading_line()) at = std::min(at, next_blink_ns(real));
    return std::max(at, real);
}

void WebHost::maybe_show(Console& con, std::int64_t real) {
    if (real - last_show_ >= frame_ns && changed(con, real)) show(con, real);
}

void WebHost::show(Console& con, std::int64_t real) {
    if (con.revision() != shown_revision_) make_frame(con, frame_);
    const std::size_t n = frame_.colours.size();
    rgba_.resize(n);
    // Canvas pixels are bytes R, G, B, A in memory: little-endian 0xAABBGGRR.
    auto rgba_of = [](std::uint32_t rgb) {
        return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    };
    for (std::size_t i = 0; i < n; ++i) rgba_[i] = rgba_of(palette[frame_.colours[i] & 15]);
    const CursorState cursor = cursor_state(con, real);
    const Area under = cursor_area(cursor, frame_.width, frame_.height, {0, 0, frame_.width, frame_.height});
    const std::uint32_t cursor_rgba = rgba_of(palette[con.foreground() & 15]);
    for (int y = under.y; y < under.y + under.h && y < frame_.height; ++y)
        for (int x = under.x; x < under.x + under.w && x < frame_.width; ++x)
            rgba_[static_cast<std::size_t>(y) * frame_.width + x] = cursor_rgba;
    page::show(rgba_.data(), frame_.colours.data(), frame_.width, frame_.height);
    shown_revision_ = con.revision();
    shown_cursor_ = cursor;
    last_show_ = real;
}

}  // namespace gz
