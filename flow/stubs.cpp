// Screens still to be built: each goes straight on to where it would lead.
#include "flow/screens.hpp"

namespace gz {

Screen main_menu(Program& p) {
    p.reset_text_mode();
    p.wait_for_key();
    return Screen::GamesMenu;
}
Screen trapezoid(Program&) { return Screen::MainMenu; }
Screen games_menu(Program& p) {
    p.wait_for_key();
    return Screen::MainMenu;
}
Screen farewell(Program& p) {
    p.con.end_program();
}
Screen clock_kick(Program&) { return Screen::GamesMenu; }
Screen piano_avoider(Program&) { return Screen::GamesMenu; }
Screen pro_baseball(Program&) { return Screen::GamesMenu; }
Screen flossing(Program&) { return Screen::GamesMenu; }
Screen lost_in_the_dark(Program&) { return Screen::GamesMenu; }

}  // namespace gz
