// The headless console host and test bench: runs the real program from the
// title with a script of keys on virtual time that never sleeps, stops it
// when a condition holds, and lets the caller read the screen, the sound and
// the clock before running it further.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/host.hpp"
#include "flow/program.hpp"
#include "headless/fiber.hpp"

namespace gz {

inline constexpr std::int64_t ms = 1'000'000;
inline constexpr std::int64_t seconds = 1'000'000'000;

class Bench : private Host {
public:
    Bench();
    ~Bench() override;
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // --- the key script ---
    // Each character one key, typed when the program next waits for a key.
    void type(std::string_view chars);
    // One key (one character, or a special key) typed at the next wait.
    void press(std::string key);
    // Each character one key, typed now: it waits in the queue.
    void type_ahead(std::string_view chars);
    void press_ahead(std::string key);
    // One key typed when the console clock reaches `at_ns`.
    void press_at(std::int64_t at_ns, std::string key);

    // --- running --- Each returns whether the condition came true before the
    // program ended or `limit_ns` more console time had passed.
    bool run_until(const std::function<bool()>& done, std::int64_t limit_ns = default_limit);
    // The same, with the condition asked only at the steps of polls: for a
    // condition on keys, which only a poll takes.
    bool run_until_poll(const std::function<bool()>& done, std::int64_t limit_ns = default_limit);
    // From the condition of run_until_poll, when it is asked: it will stay
    // false at the next n polls that find no key straight after an empty
    // poll and come before the clock reaches `before_ns`, unless `unless`
    // turns true first. Those polls then pass without a step, as long as the
    // bench has nothing to do at them either.
    void quiet_polls(long n, std::int64_t before_ns, const bool& unless);
    bool run_until_screen(Screen s, std::int64_t limit_ns = default_limit);
    bool run_until_time(std::int64_t at_ns);
    bool run_until_polls(std::uint64_t n);
    bool run_until_ended(std::int64_t limit_ns = default_limit);
    // Until the program waits for a key and the script has none left to give.
    bool run_until_waiting(std::int64_t limit_ns = default_limit);

    // --- reading ---
    Console& con() { return console_; }
    Program& program() { return program_; }
    Screen screen() const { return screen_; }
    // How often each screen has been entered.
    long visits(Screen s) const { return visits_[static_cast<std::size_t>(s)]; }
    bool ended() const { return ended_; }
    // The status end_program gave, once the program has ended.
    int exit_status() const { return exit_status_; }
    bool waiting() const;
    // Every scripted key has been typed and taken.
    bool script_done() const;
    std::int64_t now() const { return console_.clock().now_ns(); }
    // Every tone and silence since the start (unless recording is off).
    const std::vector<Tone>& tones() const { return tones_; }
    std::vector<Tone> tones_since(std::int64_t from_ns) const;
    std::size_t tone_count() const { return tone_count_; }
    void record_tones(bool on) { record_tones_ = on; }
    // Frames shown: at most one per 1/60 s of console time, when the screen changed.
    std::uint64_t frames() const { return frames_; }
    // Called at every step of the program with the bench stopped there.
    std::function<void(Bench&)> on_step;

    static constexpr std::int64_t default_limit = 600 * seconds;

private:
    struct Abort {};
    struct Timed {
        std::int64_t at;
        std::string key;
    };

    void sync(Console& console) override;
    void sound(const Tone& tone) override;
    void ended(Console& console) override;
    void step();
    long quiet_room(long n, std::int64_t before_ns) const;
    std::int64_t quiet_until() const;
    void deliver_keys();
    void program_main();

    Console console_;
    Program program_;
    std::deque<std::string> on_wait_;
    std::deque<Timed> timed_;
    std::vector<Tone> tones_;
    std::size_t tone_count_ = 0;
    bool record_tones_ = true;
    std::vector<long> visits_;
    Screen screen_ = Screen::Title;
    bool ended_ = false;
    int exit_status_ = -1;
    bool finished_ = false;
    bool abort_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t shown_revision_ = 0;
    std::int64_t next_frame_ = 0;

    bool run(const std::function<bool()>& done, std::int64_t limit_ns, bool at_polls);

    std::function<bool()> done_;
    bool at_polls_ = false;
    std::uint64_t asked_at_polls_ = 0;
    std::int64_t limit_at_ = 0;
    bool result_ = false;
    // What the condition last asked for with quiet_polls, at this step.
    long quiet_asked_ = 0;
    std::int64_t quiet_before_ = 0;
    const bool* quiet_unless_ = nullptr;

    // The program runs on its own stack, switched to and from on the caller's thread.
    Fiber fiber_{[this] { program_main(); }};
};

}  // namespace gz
