// A text menu as data: its title, the double line under it, its entries.
#pragma once

#include <span>

#include "console/console.hpp"

namespace gz {

struct MenuText {
    int row;
    int column;
    const char* text;
};

struct MenuLayout {
    MenuText title;
    int line_length;  // characters of code 205 under the title, one print_text each
    std::span<const MenuText> entries;
};

void draw_menu(Console& con, const MenuLayout& menu);

}  // namespace gz
