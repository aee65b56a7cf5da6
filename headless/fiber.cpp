// Fibers on ucontext, told to the address sanitizer when it is built in.
#include "headless/fiber.hpp"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GZ_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GZ_FIBER_ASAN 1
#endif
#endif
#ifdef GZ_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace gz {

namespace {

constexpr std::size_t stack_bytes = 512 * 1024;

// Stacks of finished fibers, kept for the next ones: a bench per test or per
// fuzz input would otherwise map and fault in a fresh stack each time.
std::vector<std::unique_ptr<char[]>>& spare_stacks() {
    thread_local std::vector<std::unique_ptr<char[]>> spare;
    return spare;
}

// Saves where this stack stands into `save` and goes on from `target`;
// returns once something goes on from `save`. Made of getcontext and
// setcontext rather than swapcontext, which the address sanitizer intercepts
// to forget everything it knows of the target stack at each switch.
void jump(ucontext_t& save, const ucontext_t& target) {
    volatile bool back = false;
    getcontext(&save);
    if (back) return;
    back = true;
    setcontext(&target);
}

std::unique_ptr<char[]> take_stack() {
    auto& spare = spare_stacks();
    std::unique_ptr<char[]> s;
    if (spare.empty()) {
        s.reset(new char[stack_bytes]);
    } else {
        s = std::move(spare.back());
        spare.pop_back();
    }
#ifdef GZ_FIBER_ASAN
    // A stack from the heap or from an earlier fiber may still carry the
    // sanitizer's marks of frames that were never returned from.
    ASAN_UNPOISON_MEMORY_REGION(s.get(), stack_bytes);
#endif
    return s;
}

}  // namespace

Fiber::Fiber(std::function<void()> body) : body_(std::move(body)) {}

Fiber::~Fiber() {
    // A routine still suspended would leave its stack's objects undestroyed.
    if (started_ && !finished_) std::abort();
    if (stack_ && spare_stacks().size() < 4) spare_stacks().push_back(std::move(stack_));
}

void Fiber::entry(unsigned high, unsigned low) {
    auto* self = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) | low);
    self->run();
}

void Fiber::run() {
#ifdef GZ_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &caller_bottom_, &caller_bytes_);
#endif
    try {
        body_();
    } catch (...) {
        error_ = std::current_exception();
    }
    finished_ = true;
#ifdef GZ_FIBER_ASAN
    // Leaves no marks of this stack's frames for the next fiber on it.
    __asan_handle_no_return();
#endif
    switch_out(true);
}

void Fiber::resume() {
    if (finished_) return;
    if (!started_) {
        started_ = true;
        stack_ = take_stack();
        getcontext(&self_);
        self_.uc_stack.ss_sp = stack_.get();
        self_.uc_stack.ss_size = stack_bytes;
        self_.uc_link = nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(this);
        makecontext(&self_, reinterpret_cast<void (*)()>(&Fiber::entry), 2, static_cast<unsigned>(address >> 32),
                    static_cast<unsigned>(address & 0xFFFFFFFFu));
    }
    switch_in();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void Fiber::suspend() { switch_out(false); }

void Fiber::switch_in() {
#ifdef GZ_FIBER_ASAN
    __sanitizer_start_switch_fiber(&caller_fake_stack_, stack_.get(), stack_bytes);
#endif
    jump(caller_, self_);
#ifdef GZ_FIBER_ASAN
    __sanitizer_finish_switch_fiber(caller_fake_stack_, nullptr, nullptr);
#endif
}

void Fiber::switch_out(bool last) {
#ifdef GZ_FIBER_ASAN
    // The last switch away lets the sanitizer drop the routine's stack.
    __sanitizer_start_switch_fiber(last ? nullptr : &self_fake_stack_, caller_bottom_, caller_bytes_);
#else
    (void)last;
#endif
    jump(self_, caller_);
#ifdef GZ_FIBER_ASAN
    __sanitizer_finish_switch_fiber(self_fake_stack_, &caller_bottom_, &caller_bytes_);
#endif
}

}  // namespace gz
