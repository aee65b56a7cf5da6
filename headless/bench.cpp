// The headless host: scripted keys, recorded sound, virtual time, and the
// hand-over between the test and the program, which runs on a fiber of the
// test's thread.
#include "headless/bench.hpp"

#include <algorithm>

namespace gz {

namespace {
constexpr std::int64_t frame_ns = seconds / 60;
}

Bench::Bench() : console_(*this), program_(console_), visits_(screen_count, 0) {}

Bench::~Bench() {
    if (!fiber_.started() || fiber_.finished()) return;
    // Unwinds the program's stack: its next step throws Abort.
    abort_ = true;
    try {
        fiber_.resume();
    } catch (...) {
    }
}

void Bench::type(std::string_view chars) {
    for (char c : chars) on_wait_.emplace_back(1, c);
}
void Bench::press(std::string key) { on_wait_.push_back(std::move(key)); }
void Bench::type_ahead(std::string_view chars) {
    for (char c : chars) console_.keys().push(std::string(1, c));
}
void Bench::press_ahead(std::string key) { console_.keys().push(std::move(key)); }
void Bench::press_at(std::int64_t at_ns, std::string key) {
    auto it = timed_.begin();
    while (it != timed_.end() && it->at <= at_ns) ++it;
    timed_.insert(it, Timed{at_ns, std::move(key)});
}

bool Bench::waiting() const {
    return console_.waiting_for_key() && on_wait_.empty() &&
           timed_.empty();
}

bool Bench::script_done() const {
    return console_.keys().empty() && on_wait_.empty() && timed_.empty();
}

std::vector<Tone> Bench::tones_since(std::int64_t from_ns) const {
    std::vector<Tone> out;
    for (const Tone& t : tones_)
        if (t.start_ns >= from_ns) out.push_back(t);
    return out;
}

bool Bench::run_until(const std::function<bool()>& done, std::int64_t limit_ns) {
    return run(done, limit_ns, false);
}

bool Bench::run_until_poll(const std::function<bool()>& done, std::int64_t limit_ns) {
    return run(done, limit_ns, true);
}

bool Bench::run(const std::function<bool()>& done, std::int64_t limit_ns, bool at_polls) {
    if (finished_) return done();
    if (done()) return true;
    done_ = done;
    at_polls_ = at_polls;
    asked_at_polls_ = console_.host_polls();
    limit_at_ = now() + limit_ns;
    result_ = false;
    try {
        fiber_.resume();
    } catch (...) {
        done_ = nullptr;
        throw;
    }
    done_ = nullptr;
    return result_;
}

bool Bench::run_until_screen(Screen s, std::int64_t limit_ns) {
    return run_until([this, s] { return screen_ == s; }, limit_ns);
}
bool Bench::run_until_time(std::int64_t at_ns) {
    return run_until([this, at_ns] { return now() >= at_ns; }, at_ns - now() + seconds);
}
bool Bench::run_until_polls(std::uint64_t n) {
    const std::uint64_t target = console_.polls() + n;
    return run_until([this, target] { return console_.polls() >= target; });
}
bool Bench::run_until_ended(std::int64_t limit_ns) {
    return run_until([this] { return ended_; }, limit_ns);
}
bool Bench::run_until_waiting(std::int64_t limit_ns) {
    return run_until([this] { return waiting(); }, limit_ns);
}

void Bench::program_main() {
    try {
        if (!abort_)
            run_program(program_, [this](Screen s) {
                screen_ = s;
                ++visits_[static_cast<std::size_t>(s)];
                step();
            });
    } catch (const ProgramEnd& end) {
        ended_ = true;
        exit_status_ = end.status;
    } catch (const Abort&) {
    } catch (...) {
        // Thrown by a test's callback: run_until throws it again to the test.
        finished_ = true;
        throw;
    }
    finished_ = true;
    result_ = done_ ? done_() : false;
}

void Bench::deliver_keys() {
    while (!timed_.empty() && timed_.front().at <= now()) {
        console_.keys().push(std::move(timed_.front().key));
        timed_.pop_front();
    }
    if (!on_wait_.empty() && console_.waiting_for_key()) {
        console_.keys().push(std::move(on_wait_.front()));
        on_wait_.pop_front();
    }
}

void Bench::step() {
    if (abort_) throw Abort{};
    if (on_step) on_step(*this);
    bool done = false;
    quiet_asked_ = 0;
    if (done_ && (!at_polls_ || console_.host_polls() != asked_at_polls_)) {
        asked_at_polls_ = console_.host_polls();
        done = done_();
    }
    if (!done && console_.clock().now_ns() < limit_at_) {
        if (quiet_asked_ > 0) console_.pass_quiet_polls(quiet_room(quiet_asked_, quiet_before_), *quiet_unless_);
        console_.pass_quiet_time(quiet_until());
        return;
    }
    result_ = done;
    console_.pass_quiet_time(0);
    fiber_.suspend();
    if (abort_) throw Abort{};
}

void Bench::quiet_polls(long n, std::int64_t before_ns, const bool& unless) {
    quiet_asked_ = n;
    quiet_before_ = before_ns;
    quiet_unless_ = &unless;
}

// How many of the next n polls may pass without a step: none that would
// deliver a key, count a frame, or reach the run's limit or `before_ns`.
// The polls come one clock tick apart, and each finds no key straight after
// an empty one, so the program counts as waiting after a known number.
long Bench::quiet_room(long n, std::int64_t before_ns) const {
    if (on_step) return 0;
    const std::int64_t at = now();
    // The polls whose steps would come before the clock reaches `t`.
    const auto before = [at](std::int64_t t) { return t > at ? static_cast<long>((t - at - 1) / cost::tick_ns) : 0L; };
    n = std::min({n, before(before_ns), before(limit_at_)});
    if (!timed_.empty()) n = std::min(n, before(timed_.front().at));
    if (!on_wait_.empty()) n = std::min(n, Console::waiting_polls - 1 - console_.idle_polls());
    if (console_.revision() != shown_revision_) n = std::min(n, before(next_frame_));
    return std::max(n, 0L);
}

// Until when the steps of console calls other than polls may be passed over:
// when the condition is asked only at polls, such a step does nothing before
// the next frame is due or the run's limit is reached. A timed key that falls
// due meanwhile goes into the queue at the next step, before any poll.
std::int64_t Bench::quiet_until() const {
    if (on_step || !at_polls_ || !on_wait_.empty()) return 0;
    return std::min(next_frame_, limit_at_);
}

// At every step of the program, so it reads the clock from the console it is
// handed rather than through calls on the bench.
void Bench::sync(Console& console) {
    if (!timed_.empty() || !on_wait_.empty()) deliver_keys();
    const std::int64_t at = console.clock().now_ns();
    if (at >= next_frame_ && console.revision() != shown_revision_) {
        shown_revision_ = console.revision();
        ++frames_;
        next_frame_ = at + frame_ns;
    }
    step();
}

void Bench::sound(const Tone& tone) {
    ++tone_count_;
    if (record_tones_) tones_.push_back(tone);
}

void Bench::ended(Console&) {}

}  // namespace gz
