// A console host for the fuzz targets: no sound device, no window, and keys
// fed from the fuzzer's bytes one per empty poll until they run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "console/console.hpp"
#include "console/host.hpp"

namespace gz::fuzz {

// Thrown from the host once the program polls and no key is left to give.
struct KeysUsedUp {};
// Thrown from the host once the console clock passes the budget: console time
// follows the pixels drawn, so this bounds the real time of one input.
struct OutOfTime {};

class StreamHost : public Host {
public:
    StreamHost(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    void sync(Console& con) override {
        if (con.clock().now_ns() > budget_ns) throw OutOfTime{};
        if (!con.keys().empty() || con.idle_polls() == 0) return;
        if (pos_ >= size_) throw KeysUsedUp{};
        con.keys().push(next_key());
    }
    void sound(const Tone& t) override {
        ++tones;
        sound_ns += t.length_ns;
    }
    void ended(Console&) override {}

    std::int64_t budget_ns = std::numeric_limits<std::int64_t>::max();
    long tones = 0;
    std::int64_t sound_ns = 0;

private:
    // A byte is one key; byte 0 starts a special key whose scan code follows.
    std::string next_key() {
        const char c = static_cast<char>(data_[pos_++]);
        if (c != 0 || pos_ >= size_) return std::string(1, c);
        return special_key(data_[pos_++]);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A host that does nothing: for targets that never read the keyboard.
class QuietHost : public StreamHost {
public:
    QuietHost() : StreamHost(nullptr, 0) {}
};

}  // namespace gz::fuzz
