// A few spare screen buffers, shared by every thread.
#include "console/spare_buffers.hpp"

#include <mutex>

namespace gz {

namespace {

constexpr std::size_t most_kept = 8;

struct Spares {
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> buffers;
};

// Never destroyed, so that a console destroyed at exit can still give back.
Spares& spares() {
    static Spares* s = new Spares;
    return *s;
}

}  // namespace

std::vector<std::uint8_t> take_buffer() {
    Spares& s = spares();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (s.buffers.empty()) return {};
    std::vector<std::uint8_t> b = std::move(s.buffers.back());
    s.buffers.pop_back();
    b.clear();
    return b;
}

void give_back(std::vector<std::uint8_t> buffer) {
    if (buffer.capacity() == 0) return;
    Spares& s = spares();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (s.buffers.size() < most_kept) s.buffers.push_back(std::move(buffer));
}

}  // namespace gz
