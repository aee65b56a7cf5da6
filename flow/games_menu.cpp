// The games menu: five games and the way back to the main menu.
#include <array>
#include <string_view>

#include "flow/menu.hpp"
#include "flow/screens.hpp"

namespace gz {

namespace {

constexpr std::array<MenuText, 6> entries = {{
    {12, 30, "1) Clock-kicking game"},
    {13, 30, "2) Vurez-Ezorezo!"},
    {14, 30, "3) Zud Avozorov '94"},
    {15, 30, "4) Vedovoro Dididider 1.0"},
    {16, 30, "5) Revi zi roz Urod"},
    {17, 30, "6) Return to Main"},
}};

constexpr MenuText heading = {8, 31, "GIZZARD Games Menu"};

struct Choice {
    std::string_view key;
    Screen next;
};

// In the order they are tested.
constexpr std::array<Choice, 6> choices = {{
    {"4", Screen::Flossing},
    {"1", Screen::ClockKick},
    {"6", Screen::MainMenu},
    {"2", Screen::PianoAvoider},
    {"3", Screen::ProBaseball},
    {"5", Screen::LostInTheDark},
}};

}  // namespace

Screen games_menu(Program& p) {
    p.con.clear_screen();
    draw_menu(p.con, MenuLayout{heading, 18, entries});
    for (;;) {
        p.wait_for_key();
        for (const Choice& c : choices)
            if (p.key == c.key) return c.next;
    }
}

}  // namespace gz
