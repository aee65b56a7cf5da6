// A real-time platform on virtual time with scripted keys, for running the
// real-time loop and the whole program in-process.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "realtime/key_rules.hpp"
#include "realtime/platform.hpp"

namespace gz::test {

// Thrown when the script is done and the program waits, or time runs out.
struct ScriptDone {};

class FakePlatform : public Platform {
public:
    static constexpr std::int64_t ms = 1'000'000;
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    struct Shown {
        std::int64_t at;
        bool frame_changed;
        CursorState cursor;
        int corner = -1;  // the colour at the top left, when the frame changed
    };
    struct Played {
        std::int64_t at;  // real time
        Tone tone;
    };
    struct Wait {
        std::int64_t at;
        bool waiting;
    };
    // One step of the script: its key events, at times from the moment the
    // program next begins to wait for a key.
    struct Key {
        std::int64_t after;
        KeyDown down;
        std::string text;  // typed by the press
        bool release = false;
    };

    // A press of a key that types `text` (or, for special keys, nothing).
    static Key press(std::int64_t after, std::string text, int usage = 4) {
        return {after, KeyDown{usage, 0, false, false, false}, std::move(text)};
    }
    // A key held from `after` for `held`: repeats every 33 ms after a 500 ms
    // delay, then its release.
    static std::vector<Key> hold(std::int64_t after, std::int64_t held, const std::string& text, int usage = 4) {
        std::vector<Key> keys{press(after, text, usage)};
        for (std::int64_t t = 500 * ms; t < held; t += 33 * ms) {
            Key k = press(after + t, text, usage);
            k.down.repeat = true;
            keys.push_back(k);
        }
        keys.push_back({after + held, KeyDown{usage, 0, false, false, false}, "", true});
        return keys;
    }

    // Steps run one per wait for a key, in order.
    void then(std::vector<Key> step) { steps_.push_back(std::move(step)); }
    void then_type(const std::string& chars) {
        for (char c : chars) then({press(0, std::string(1, c))});
    }
    // Real time after which the run stops whatever the program does.
    std::int64_t limit = 600'000 * ms;

    std::vector<Shown> shown;
    std::vector<Played> played;
    std::vector<Wait> waits;
    std::vector<std::int64_t> took;  // real times of keys queued
    std::vector<std::int64_t> woke;  // real times at which a wait that slept ended
    std::int64_t now = 0;
    // When the program started, if the loop is told.
    std::optional<std::int64_t> started;

    // Real time that passes at each look at the clock: a machine too busy
    // for the console to keep up.
    std::int64_t busy_per_look = 0;
    // A sound device that wants a look this long after each wait for a key
    // begins, and the real times it was looked at.
    std::int64_t look_after = never;
    std::vector<std::int64_t> looks;
    // A platform that blinks the cursor on its own for this long at each
    // show that leaves one lit (0: it cannot), and what it was asked to blink.
    std::int64_t blinks_for = 0;
    struct Blink {
        std::int64_t at;
        CursorState cursor;
    };
    std::vector<Blink> blinks;

    std::int64_t now_ns() override {
        now += busy_per_look;
        if (now > limit) throw ScriptDone{};
        return now;
    }
    std::optional<std::int64_t> started_ns() const override { return started; }
    void wait_until(std::int64_t until) override {
        const std::int64_t next = events_.empty() ? never : events_.front().at;
        const std::int64_t before = now;
        now = std::max(now, std::min(until, next));
        if (now > before) woke.push_back(now);
        if (now > limit) throw ScriptDone{};
    }
    void take_events(EventSink& sink) override {
        while (!events_.empty() && events_.front().at <= now) {
            const Timed e = events_.front();
            events_.pop_front();
            if (e.key.release) {
                sink.key(rules_.other());
                continue;
            }
            sink.key(rules_.press(e.key.down));
            if (!e.key.text.empty()) sink.key(rules_.text(e.key.text));
        }
        sink.key(rules_.flush());
    }
    void show(const Frame& frame, bool frame_changed, const CursorState& cursor, std::uint32_t) override {
        shown.push_back({now, frame_changed, cursor, frame_changed && !frame.colours.empty() ? frame.colours[0] : -1});
    }
    std::int64_t blink(const CursorState& cursor, std::uint32_t, std::int64_t real) override {
        if (blinks_for == 0) return real;
        blinks.push_back({real, cursor});
        return real + blinks_for;
    }
    void sound(const Tone& tone, std::int64_t) override { played.push_back({now, tone}); }
    std::optional<std::int64_t> sound_reached(std::int64_t real) override {
        if (looks.empty() || looks.back() != real) looks.push_back(real);
        if (real >= look_by_) look_by_ = never;
        return std::nullopt;
    }
    std::int64_t look_by_ns(std::int64_t) override { return look_by_; }
    void waiting(bool on) override {
        waits.push_back({now, on});
        if (on && look_after != never) look_by_ = now + look_after;
        if (!on || !events_.empty()) return;
        if (steps_.empty()) throw ScriptDone{};
        for (const Key& k : steps_.front()) events_.push_back({now + k.after, k});
        steps_.pop_front();
    }
    void key_taken(const std::string&) override { took.push_back(now); }

    // The real times at which the program began to wait for a key.
    std::vector<std::int64_t> wait_starts() const {
        std::vector<std::int64_t> out;
        for (const Wait& w : waits)
            if (w.waiting) out.push_back(w.at);
        return out;
    }

private:
    struct Timed {
        std::int64_t at;
        Key key;
    };
    KeyRules rules_;
    std::deque<std::vector<Key>> steps_;
    std::deque<Timed> events_;
    std::int64_t look_by_ = never;
};

}  // namespace gz::test
