// Drawing a text menu.
#include "flow/menu.hpp"

namespace gz {

namespace {
constexpr char double_line = '\xCD';
}

void draw_menu(Console& con, const MenuLayout& menu) {
    con.locate(menu.title.row, menu.title.column);
    con.print_line(menu.title.text);
    con.locate(menu.title.row + 1, menu.title.column);
    // The lone char has no terminating zero, so the view is given its length, 1. A line_length of
    // 0 or less prints nothing.
    for (int i = 0; i < menu.line_length; ++i) con.print_text(std::string_view(&double_line, 1));
    for (const MenuText& e : menu.entries) {
        con.locate(e.row, e.column);
        con.print_line(e.text);
    }
}

}  // namespace gz
