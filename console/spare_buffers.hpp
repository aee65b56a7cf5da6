// Screen buffers of consoles that have ended, kept for the next console on
// the same thread: a test bench per test or per fuzz input would otherwise
// allocate and fault in fresh screen buffers each time.
#pragma once

#include <cstdint>
#include <vector>

namespace gz {

// An empty buffer, with the room of one given back earlier if there is one.
std::vector<std::uint8_t> take_buffer();
void give_back(std::vector<std::uint8_t> buffer);

}  // namespace gz
