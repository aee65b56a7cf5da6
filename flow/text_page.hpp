// A page of text lines printed one under the other, some of them in a new colour,
// and the games' instruction pages made of one.
#pragma once

#include <span>
#include <string_view>

#include "flow/program.hpp"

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

// A cleared screen with the page, then `drain` polls swallow keys typed
// ahead and a wait takes the key that goes on.
inline void show_instructions(Program& p, std::span<const PageLine> lines, int drain) {
    p.con.clear_screen();
    print_page(p.con, lines);
    p.drain_keys(drain);
    p.wait_for_key();
}

}  // namespace gz
