// The main menu: the way to the games, the trapezoid, and seven ways out.
#include <array>

#include "flow/menu.hpp"
#include "flow/screens.hpp"

namespace gz {

namespace {

constexpr std::array<MenuText, 9> entries = {{
    {10, 26, "1) GIZZARD games menu"},
    {11, 26, "2) See the pissed-off trapezoid"},
    {12, 26, "3) Quit"},
    {13, 26, "4) Leave"},
    {14, 26, "5) Exit"},
    {15, 26, "6) End"},
    {16, 26, "7) Vamoose"},
    {17, 26, "8) Get outta here"},
    {18, 26, "9) Hasta!"},
}};

constexpr MenuText heading = {7, 22, "GIZZARD V. 1.239839289281- Main Menu"};

}  // namespace

Screen main_menu(Program& p) {
    p.reset_text_mode();
    draw_menu(p.con, MenuLayout{heading, 36, entries});
    for (;;) {
        p.wait_for_key();
        const double v = numeric_value(p.key);
        if (v == 2) return Screen::Trapezoid;
        if (v == 1) return Screen::GamesMenu;
        if (v > 2) return Screen::Farewell;
    }
}

}  // namespace gz
