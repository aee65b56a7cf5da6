// Code page 437 glyphs, 8 by 8; row 0 first, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace gz {

using Glyph = std::array<std::uint8_t, 8>;
extern const std::array<Glyph, 256> glyphs;

}  // namespace gz
