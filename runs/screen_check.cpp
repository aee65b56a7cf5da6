// The screen check.
#include "runs/screen_check.hpp"

#include "console/frame.hpp"

namespace gz {

// Makes a fresh frame from the console and folds it into the hash one byte at a time.
std::uint64_t screen_check(const Console& console) {
    const Frame frame = make_frame(console);
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    // High byte first, so widths 320 and 64 differ.
    add(static_cast<std::uint8_t>(frame.width >> 8));
    add(static_cast<std::uint8_t>(frame.width));
    add(static_cast<std::uint8_t>(frame.height));
    for (std::uint8_t c : frame.colours) add(c);
    return h;
}

}  // namespace gz
