// A routine on its own stack that the caller resumes and that suspends itself
// back to the caller, on one thread: a switch costs a few hundred
// nanoseconds and no scheduler. Exceptions never cross from one stack to the
// other: one that leaves the routine is caught on its stack and thrown again
// from resume() on the caller's.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include <ucontext.h>

namespace gz {

class Fiber {
public:
    explicit Fiber(std::function<void()> body);
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // From the caller: runs the routine until it suspends or returns.
    void resume();
    // From the routine: goes back to the caller until the next resume().
    void suspend();
    bool started() const { return started_; }
    bool finished() const { return finished_; }

private:
    static void entry(unsigned high, unsigned low);
    void run();
    void switch_in();
    void switch_out(bool last);

    std::function<void()> body_;
    std::unique_ptr<char[]> stack_;
    ucontext_t caller_{};
    ucontext_t self_{};
    std::exception_ptr error_;
    bool started_ = false;
    bool finished_ = false;
    // The address sanitizer's view of the two stacks, kept across switches.
    void* caller_fake_stack_ = nullptr;
    void* self_fake_stack_ = nullptr;
    const void* caller_bottom_ = nullptr;
    std::size_t caller_bytes_ = 0;
};

}  // namespace gz
