// Keys typed ahead, oldest first, bounded: a key beyond the limit is refused
// (and counted), so that whoever types it can ring the bell.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace gz {

class KeyQueue {
public:
    // A whole typed line of 255 characters and its Enter fit.
    static constexpr std::size_t capacity = 256;

    // A key is one character, or two (code 0 and the scan code) for a special
    // key; false when it is not one or the queue is full.
    bool push(std::string key) {
        if (key.empty() || key.size() > 2) return false;
        if (keys_.size() >= capacity) {
            ++dropped_;
            return false;
        }
        keys_.push_back(std::move(key));
        return true;
    }
    std::string pop() {
        if (keys_.empty()) return {};
        std::string k = std::move(keys_.front());
        keys_.pop_front();
        return k;
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    std::size_t dropped() const { return dropped_; }
    void clear() { keys_.clear(); }

private:
    std::deque<std::string> keys_;
    std::size_t dropped_ = 0;
};

// The two-character text of a special key with the given PC scan code.
inline std::string special_key(unsigned char scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

}  // namespace gz
