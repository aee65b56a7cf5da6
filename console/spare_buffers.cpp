// A few spare screen buffers for each thread.
#include "console/spare_buffers.hpp"

namespace gz {

namespace {

constexpr std::size_t most_kept = 8;

// Set once the thread's spares are destroyed: a console that ends after them
// (a static one, at exit) keeps its buffers to itself.
thread_local bool spares_gone = false;

struct Spares {
    std::vector<std::vector<std::uint8_t>> buffers;
    ~Spares() { spares_gone = true; }
};

std::vector<std::vector<std::uint8_t>>* spares() {
    if (spares_gone) return nullptr;
    thread_local Spares s;
    return &s.buffers;
}

}  // namespace

std::vector<std::uint8_t> take_buffer() {
    auto* s = spares();
    if (!s || s->empty()) return {};
    std::vector<std::uint8_t> b = std::move(s->back());
    s->pop_back();
    b.clear();
    return b;
}

void give_back(std::vector<std::uint8_t> buffer) {
    auto* s = spares();
    if (buffer.capacity() == 0 || !s || s->size() >= most_kept) return;
    s->push_back(std::move(buffer));
}

}  // namespace gz
