// The falling specks of the flossing game: three parallel arrays, slot 0 unused.
#pragma once

#include <array>

#include "console/console.hpp"

namespace gz {

inline constexpr int mouth_blue = 1;  // the background of the whole picture
inline constexpr int max_specks = 10;
inline constexpr int speck_top = 96;     // where a speck starts, just below the lower gum
inline constexpr int speck_bottom = 199;  // a speck whose top passes this is gone

struct Specks {
    std::array<int, 101> speck_x{};
    std::array<int, 101> speck_y{};
    std::array<int, 11> speck_len{};
    int speck_count = 0;
};

// With a chance of one in ten a new speck at column x; then draws them all.
void add_speck(Console& con, Specks& s, int x);
void draw_specks(Console& con, const Specks& s);
// Wipes both speck columns beside the tooth at floss_x and moves every speck down 2.
void drop_specks(Console& con, Specks& s, int floss_x);

}  // namespace gz
