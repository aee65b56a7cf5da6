// The program target's bytes as keys, and how they are typed into the
// whole program on the bench; shared by the target and the test of its seeds.
//   byte 0, then a scan code: a special key
//   byte 254, then a count n, then a key: that key n times
//   byte 255, then a key: typed at once, while the program is busy
//   any other byte: one key
// A key not typed at once is typed when the program next waits for one (at
// the first poll of wait_for_key or input_line, or after the empty polls of
// any other wait), or, in a screen that keeps working and only polls now and
// then between its drawing (the flossing sweep, the piano's closing
// animation), once it has polled twice on its own and found no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "headless/bench.hpp"

namespace gz::fuzz {

// Console time each key may take to be answered, and for the whole input.
inline constexpr std::int64_t per_key = 8 * seconds;
inline constexpr std::int64_t per_input = 120 * seconds;

// Left out of coverage tracing (with clang). Inlined into a traced caller, a
// function is traced as part of it, so the step's entry is kept out of line.
#if defined(__clang__)
#define GZ_UNTRACED __attribute__((no_sanitize("coverage")))
#define GZ_UNTRACED_ENTRY __attribute__((no_sanitize("coverage"), noinline))
#else
#define GZ_UNTRACED
#define GZ_UNTRACED_ENTRY
#endif

// The program is in wait_for_key or input_line, with no key in the queue.
GZ_UNTRACED inline bool asks_for_key(const Console& c, const Program& p) {
    return c.keys().empty() && (p.waiting || c.reading_line());
}

// Whether the next key is due, asked at each poll: the program waits for one,
// or it has twice polled on its own (no poll straight before or after) and
// found the queue empty. A poll of wait_for_key or input_line waits at once.
// A poll's step comes before it takes its key, so the key typed then is the
// one that poll takes. Left out of coverage tracing (with clang), and it reads
// the console and the program, not the bench: the bench is polymorphic, and
// the undefined-behaviour sanitizer checks its type at every call on it.
class KeyDue {
public:
    GZ_UNTRACED explicit KeyDue(Bench& b) : con_(&b.con()), program_(&b.program()), seen_polls_(b.con().polls()) {}
    GZ_UNTRACED bool operator()() {
        const Console& c = *con_;
        // Polls passed without asking (see quiet()) each followed an empty poll.
        if (c.polls() > seen_polls_ + 1) last_empty_alone_ = false;
        seen_polls_ = c.polls();
        // No empty poll straight before this one: something else came between.
        const bool alone = c.idle_polls() == 0;
        if (last_empty_alone_ && alone) ++lone_empty_polls_;
        last_empty_alone_ = alone && c.keys().empty();
        return asks_for_key(c, *program_) || lone_empty_polls_ >= 2 || waiting();
    }
    // Once not due: how many of the next polls stay not due for certain, if
    // each finds no key straight after an empty poll and the program does not
    // start to wait for a key. Such polls leave the count of lone ones as it
    // is; the program counts as waiting after the polls that make it so.
    GZ_UNTRACED long quiet() const { return Console::waiting_polls - 1 - con_->idle_polls(); }
    const bool& starts_waiting() const { return program_->waiting; }

private:
    // As the bench's waiting(): the fuzzer types no keys through its script.
    GZ_UNTRACED bool waiting() const { return con_->waiting_for_key(); }

    const Console* con_;
    const Program* program_;
    std::uint64_t seen_polls_;
    bool last_empty_alone_ = false;  // the last poll found no key and followed no poll
    int lone_empty_polls_ = 0;
};

// The bytes as the keys they type, in order, read one press at a time.
class Presses {
public:
    Presses(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { read(); }
    bool empty() const { return left_ == 0; }
    const std::string& key() const { return key_; }
    bool ahead() const { return ahead_; }  // typed at once, after the key before it
    void pop() {
        if (--left_ == 0) read();
    }

private:
    // The next group of presses that types at least one key.
    void read() {
        while (left_ == 0 && i_ < size_) {
            ahead_ = false;
            if (data_[i_] == 255 && i_ + 1 < size_) {
                ahead_ = true;
                ++i_;
            }
            left_ = 1;
            if (data_[i_] == 254 && i_ + 2 < size_) {
                left_ = data_[i_ + 1];
                i_ += 2;
            }
            key_.assign(1, static_cast<char>(data_[i_++]));
            if (key_[0] == 0 && i_ < size_) key_ = special_key(data_[i_++]);
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t i_ = 0;
    int left_ = 0;  // presses of key_ still to come
    std::string key_;
    bool ahead_ = false;
};

// Types the keys from the bench's polls: a key as soon as it is due (or once
// it has waited `per_key`), and the keys typed at once straight after it.
template <class AtWait>
class KeyFeed {
public:
    KeyFeed(Bench& b, Presses keys, AtWait& at_wait, bool quiet)
        : b_(b), clock_(b.con().clock()), keys_(std::move(keys)), at_wait_(at_wait), due_(b), quiet_(quiet) {
        type_ahead();
        deadline_ = clock_.now_ns() + per_key;
    }
    // At every poll: whether the input is done.
    GZ_UNTRACED_ENTRY bool operator()() {
        if (!due_() && clock_.now_ns() < deadline_) {
            if (quiet_) b_.quiet_polls(due_.quiet(), deadline_, due_.starts_waiting());
            return false;
        }
        at_wait_(b_);
        if (keys_.empty() || clock_.now_ns() >= per_input) return true;
        press();
        type_ahead();
        due_ = KeyDue(b_);
        deadline_ = clock_.now_ns() + per_key;
        return false;
    }

private:
    GZ_UNTRACED void press() {
        b_.press_ahead(keys_.key());
        keys_.pop();
    }
    GZ_UNTRACED void type_ahead() {
        while (!keys_.empty() && keys_.ahead()) press();
    }

    Bench& b_;
    const Clock& clock_;
    Presses keys_;
    AtWait& at_wait_;
    KeyDue due_;
    bool quiet_;
    std::int64_t deadline_ = 0;
};

// Types the keys and runs the program until they are used up and it waits
// again, it ends, or the input's time is up; `at_wait` sees the bench each
// time a key is due. The keys are typed from the bench's polls, on the
// program's own stack, so the whole input runs without a hand-over. The
// polls at which no key can be due pass without a step, unless `quiet` is
// false.
template <class AtWait>
void run_keys(Bench& b, const std::uint8_t* data, std::size_t size, AtWait at_wait, bool quiet = true) {
    KeyFeed<AtWait> feed(b, Presses(data, size), at_wait, quiet);
    b.run_until_poll(std::ref(feed), per_input + per_key);
}

}  // namespace gz::fuzz
