// A page of text lines printed one under the other, some of them in a new colour.
#pragma once

#include <span>
#include <string_view>

#include "console/console.hpp"

namespace gz {

inline constexpr int keep_colour = -1;

struct PageLine {
    int colour;  // set before the line, or keep_colour
    std::string_view text;
};

inline void print_page(Console& con, std::span<const PageLine> lines) {
    for (const PageLine& line : lines) {
        if (line.colour != keep_colour) con.set_color(line.colour);
        con.print_line(line.text);
    }
}

}  // namespace gz
