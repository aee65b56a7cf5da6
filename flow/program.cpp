// The shared helpers and the top level loop over the screens.
#include "flow/program.hpp"

#include <array>

#include "flow/screens.hpp"

namespace gz {

void Program::wait_for_key() {
    waiting = true;
    key = con.wait_key();
    waiting = false;
}

void Program::drain_keys(int n) {
    // Each poll overwrites key, so only the last one's result remains, empty if it found nothing;
    // n of 0 or less leaves key alone.
    for (int i = 0; i < n; ++i) poll();
}

void Program::reset_text_mode() {
    // Mode 0 keeps the width of the mode before it, so going through mode 2 gives 80 columns even
    // after a 40-column mode 7 screen.
    con.set_mode(2);
    con.set_mode(0);
}

namespace {

struct Entry {
    Screen screen;
    const char* name;
    ScreenRoutine routine;
};

constexpr std::array<Entry, screen_count> routines = {{
    {Screen::Title, "Title", title},
    {Screen::MainMenu, "MainMenu", main_menu},
    {Screen::Trapezoid, "Trapezoid", trapezoid},
    {Screen::GamesMenu, "GamesMenu", games_menu},
    {Screen::ClockKick, "ClockKick", clock_kick},
    {Screen::PianoAvoider, "PianoAvoider", piano_avoider},
    {Screen::ProBaseball, "ProBaseball", pro_baseball},
    {Screen::Flossing, "Flossing", flossing},
    {Screen::LostInTheDark, "LostInTheDark", lost_in_the_dark},
    {Screen::Farewell, "Farewell", farewell},
}};

constexpr bool in_screen_order() {
    for (std::size_t i = 0; i < routines.size(); ++i)
        if (static_cast<std::size_t>(routines[i].screen) != i) return false;
    return true;
}
static_assert(in_screen_order(), "one routine per screen, in the order of Screen");

// The enumerator's value is the index, unchecked: ClockKick, 4, finds the fifth row. The assertion
// above keeps rows and values matched.
const Entry& entry(Screen s) { return routines[static_cast<std::size_t>(s)]; }

}  // namespace

const char* screen_name(Screen s) { return entry(s).name; }

void run_program(Program& program, const std::function<void(Screen)>& entered) {
    Screen current = Screen::Title;
    for (;;) {
        if (entered) entered(current);
        // The returned screen becomes current; with no exit here, only an exception ends the loop.
        current = entry(current).routine(program);
    }
}

}  // namespace gz
