// The console's random generator: a fixed linear congruence, never reseeded.
#pragma once

#include <cstdint>

namespace gz {

class Random {
public:
    float next() {
        x_ = static_cast<std::uint32_t>((std::uint64_t{x_} * 16598013u + 12820163u) % (1u << 24));
        return static_cast<float>(x_) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t x_ = 327680;
};

}  // namespace gz
