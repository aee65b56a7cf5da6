// The real-time loop every real-time host runs.
#include "realtime/loop.hpp"

#include <algorithm>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/palette.hpp"
#include "realtime/host_timing.hpp"

namespace gz {

using namespace host_timing;

void RealtimeLoop::sync(Console& con) {
    console_ = &con;
    const std::int64_t c = con.clock().now_ns();
    if (played_ < script_.size() && script_[played_].at_ns <= c) play_script(con);
    // While the program only polls, one look per stretch of slack is enough;
    // anything else it does gets a look within check_every_ns.
    if (c < next_check_ && (con.idle_polls() > 0 || c < last_check_ + check_every_ns)) return;
    last_check_ = c;
    next_check_ = c + check_every_ns;
    service(con, c);
}

void RealtimeLoop::service(Console& con, std::int64_t c) {
    const std::int64_t real = platform_.now_ns();
    if (!started_) {
        started_ = true;
        const std::int64_t from = platform_.started_ns().value_or(real) + c;
        pacer_.rebase(c, std::clamp(from, real - Pacer::head_start_ns, real));
        catching_up_ = pacer_.ahead(c, real) < 0;
        catch_up_until_ = real + Pacer::head_start_ns;
        last_pump_ = real;
    }
    // Through what it did before the platform could show it, the console
    // goes as fast as it can: no frame, no wait, no events; for as long again
    // at most, should the machine be too busy to let it. The step that
    // catches up may be inside one of its operations: the first frame is of
    // the step after it.
    if (catching_up_) {
        catching_up_ = pacer_.ahead(c, real) < 0 && real < catch_up_until_;
        return;
    }
    follow_sound(real);
    const bool idle = con.idle_polls() >= Console::waiting_polls;
    if (idle) probe_.waiting(c, pacer_.ahead(c, real));
    publish_waiting(con, real);
    bool key_came = false;
    if (pacer_.wait_needed(c, real, idle) > 0) {
        key_came = wait(con, c, idle);
    } else {
        if (real - last_pump_ >= pump_every_ns) {
            platform_.wait_until(real);  // lets the events in (a page gets its thread back)
            last_pump_ = platform_.now_ns();
            key_came = take_events();
            // A key the program waited for takes effect from the moment it is
            // taken, as one that ends a wait does: real time follows from here.
            if (key_came && idle) pacer_.rebase(c, platform_.now_ns());
        }
        maybe_show(con, platform_.now_ns());
    }
    if (idle && !key_came) {
        // Only polls until the program does something else: look again when
        // the console is due to run past the slack.
        const std::int64_t ahead = pacer_.ahead(c, platform_.now_ns());
        next_check_ = c + std::max(check_every_ns, Pacer::idle_slack_ns - ahead + check_every_ns);
    }
}

// While sound plays, the console keeps pace with the device rather than the wall clock.
void RealtimeLoop::follow_sound(std::int64_t real) {
    if (const std::optional<std::int64_t> at = platform_.sound_reached(real)) pacer_.device_reached(*at, real);
}

// Waits until real time has caught up with the console clock, showing frames
// as they fall due and taking events as they come. True when a key ended the
// wait early.
bool RealtimeLoop::wait(Console& con, std::int64_t c, bool idle) {
    bool key_came = false;
    for (;;) {
        const std::int64_t real = platform_.now_ns();
        const bool showed = maybe_show(con, real);
        publish_waiting(con, real);
        follow_sound(real);
        const std::int64_t ahead = pacer_.ahead(c, real);
        if (ahead <= 0) break;
        const std::int64_t show_at = next_show_ns(con, real);
        // While the program only polls, real time need not catch up exactly:
        // it goes on from the last frame due before then (a cursor blink)
        // rather than waking once more just to let it poll.
        if (idle && showed && show_at != never && show_at > real + ahead) break;
        platform_.wait_until(std::min({real + ahead, show_at, real + longest_wait_ns}));
        if (take_events() && idle) {
            // Nothing but polling has happened since the console ran ahead:
            // let the key take effect now rather than when real time catches up.
            pacer_.rebase(c, platform_.now_ns());
            key_came = true;
            break;
        }
    }
    last_pump_ = platform_.now_ns();
    return key_came;
}

// The program only waits for a key: sleeps until something happens, showing
// frames and blinks as they fall due, and answers the polls that real time
// (or a replay) passed meanwhile. The polls fall one tick apart from console
// time c on the pacer's mapping: a key that came at real time R is taken by
// the first poll at or after R, a replayed key by the first poll at or after
// its console time, which is where polling would have taken them.
long RealtimeLoop::idle(Console& con) {
    if (!started_ || catching_up_) return 0;
    const std::int64_t c = con.clock().now_ns();
    probe_.waiting(c, pacer_.ahead(c, platform_.now_ns()));
    const std::int64_t replayed = replay_poll(c);
    const auto polls_by = [&](std::int64_t real) {
        const std::int64_t behind = real - real_ns(c);
        return std::max<std::int64_t>(1, (behind + cost::tick_ns - 1) / cost::tick_ns);
    };
    for (;;) {
        const std::int64_t real = platform_.now_ns();
        maybe_show(con, real);
        publish_waiting(con, real);
        follow_sound(real);
        const std::int64_t replay_at = replayed == never ? never : real_ns(c + replayed * cost::tick_ns);
        const std::int64_t look = platform_.look_by_ns(real);  // one due now was just taken
        const std::int64_t until = std::min({next_show_ns(con, real), look > real ? look : never, replay_at});
        if (until <= real) break;
        platform_.wait_until(until);
        if (platform_.now_ns() < until) break;  // an event came
    }
    // The poll that ends the wait takes what came.
    next_check_ = c;
    last_pump_ = std::numeric_limits<std::int64_t>::min() / 2;
    const std::int64_t n = std::min({polls_by(platform_.now_ns()), replayed, std::int64_t{1'000'000'000}}) - 1;
    return static_cast<long>(n);
}

// How many polls after console time c the next replayed key goes in; never without one.
std::int64_t RealtimeLoop::replay_poll(std::int64_t c) const {
    if (played_ >= script_.size()) return never;
    return std::max<std::int64_t>(1, (script_[played_].at_ns - c + cost::tick_ns - 1) / cost::tick_ns);
}

// Takes every event that has come; true when keys went to the console.
// Full-screen toggles taken together collapse into one or none.
bool RealtimeLoop::take_events() {
    delivered_ = false;
    fullscreen_toggles_ = 0;
    platform_.take_events(*this);
    if (fullscreen_toggles_ % 2 != 0) {
        platform_.toggle_fullscreen();
        redraw_ = true;
    }
    fullscreen_toggles_ = 0;
    return delivered_;
}

// At every step, so that each key goes in at the very step it went in when
// recorded; and once real time has caught up with it, as a typed key would
// (while the program only polls, the console runs ahead of real time).
void RealtimeLoop::play_script(Console& con) {
    const std::int64_t c = con.clock().now_ns();
    if (pacer_.ahead(c, platform_.now_ns()) > 0) wait(con, c, false);  // a key typed meanwhile ends the replay
    for (; played_ < script_.size() && script_[played_].at_ns <= c; ++played_) {
        if (on_key) on_key(con, script_[played_].key, true);
        con.keys().push(script_[played_].key);
        // What the key sets going gets a look within check_every_ns, as after a typed key.
        last_check_ = c;
        next_check_ = c + check_every_ns;
    }
}

void RealtimeLoop::key(const KeyResult& r) {
    if (!console_) return;
    Console& con = *console_;
    const std::int64_t now = con.clock().now_ns();
    if (!r.keys.empty()) script_.clear();  // the user takes over
    const KeyInlet::Taken taken = inlet_.offer(r, con.keys(), now, con.idle_polls() >= Console::waiting_polls);
    if (taken.queued > 0) {
        probe_.key_arrived(con.revision(), now);
        for (std::size_t i = 0; i < taken.queued; ++i) {
            if (on_key) on_key(con, r.keys[i], false);
            platform_.key_taken(r.keys[i]);
        }
        delivered_ = true;
    }
    if (taken.bell) platform_.sound(*taken.bell, now);
    if (r.toggle_fullscreen) ++fullscreen_toggles_;
    if (r.toggle_mute) platform_.toggle_mute();
    if (r.screenshot) {
        Frame shot;
        make_frame(con, shot);
        platform_.screenshot(shot);
    }
}

void RealtimeLoop::sound(const Tone& tone) {
    if (catching_up_ && console_) {
        catching_up_ = false;  // what is heard is not hurried
        pacer_.rebase(console_->clock().now_ns(), platform_.now_ns());
    }
    inlet_.speaker(tone);
    probe_.sounded();
    platform_.sound(tone, console_ ? console_->clock().now_ns() : tone.start_ns);
}

void RealtimeLoop::ended(Console& con) { show(con, platform_.now_ns()); }

bool RealtimeLoop::changed(const Console& con, std::int64_t real) const {
    if (!platform_.seen()) return false;
    if (redraw_ || con.revision() != shown_revision_) return true;
    // Blinks the platform shows on its own are not changes, until they run out.
    if (blinking_.visible) return cursor_lit(con) != blinking_ || real >= blinks_until_;
    return cursor_state(con, real) != shown_cursor_;
}

// Real time at which a frame must next be shown if nothing else happens.
std::int64_t RealtimeLoop::next_show_ns(const Console& con, std::int64_t real) const {
    std::int64_t at = never;
    if (changed(con, real)) at = last_show_ + frame_ns;
    if (blinking_.visible && platform_.seen()) at = std::min(at, blinks_until_);
    else if (!con.graphics() && con.reading_line() && platform_.seen()) at = std::min(at, next_blink_ns(real));
    return std::max(at, real);
}

bool RealtimeLoop::maybe_show(Console& con, std::int64_t real) {
    if (real - last_show_ < frame_ns || !changed(con, real)) return false;
    show(con, real);
    return true;
}

void RealtimeLoop::show(Console& con, std::int64_t real) {
    const CursorState cursor = cursor_state(con, real);
    const bool frame_changed = redraw_ || con.revision() != shown_revision_;
    if (frame_changed) make_frame(con, frame_);
    const std::uint32_t rgb = palette[con.foreground() & 15];
    platform_.show(frame_, frame_changed, cursor, rgb);
    blinking_ = {};
    if (const CursorState lit = cursor_lit(con); lit.visible && platform_.seen()) {
        blinks_until_ = platform_.blink(lit, rgb, real);
        if (blinks_until_ > real) blinking_ = lit;
    }
    probe_.frame_shown(con.revision());
    shown_revision_ = con.revision();
    shown_cursor_ = cursor;
    last_show_ = real;
    redraw_ = false;
}

// The program waits for a key once it has polled an empty queue long enough;
// the platform learns it once the screen it waits on has been shown.
void RealtimeLoop::publish_waiting(const Console& con, std::int64_t real) {
    const bool now_waiting = con.waiting_for_key();
    if (now_waiting == waiting_ || (now_waiting && changed(con, real))) return;
    waiting_ = now_waiting;
    platform_.waiting(now_waiting);
}

}  // namespace gz
