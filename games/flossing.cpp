// The vedovoro dididider: instructions, then the floss moved from tooth to tooth.
#include "games/flossing.hpp"

#include "flow/screens.hpp"

namespace gz {

namespace {

void show_instructions(Console& c) {
    c.clear_screen();
    c.set_color(4);
    c.locate(1, 26);
    c.print_line("***VEDOVORO DIDIDIDER 1.0***");
    c.set_color(7);
    c.locate(4, 1);
    c.print_line("     Make sure Num Lock is on, and use NUMERICAL keypad (NOT stupid little");
    c.print_line("keypad with no numbers on it!) to move left and right from tooth to tooth.");
    c.print_line("Press the space bar to floss the tooth.  Press Q to quit.");
    c.set_color(4);
    c.locate(9, 1);
    c.print_line("Press any key to begin...");
}

}  // namespace

Screen flossing(Program& p) {
    show_instructions(p.con);
    p.wait_for_key();
    p.con.set_mode(7);
    Floss f(p);
    f.draw_mouth();
    f.tooth = 2;
    f.specks.speck_count = 0;
    for (;;) {
        // Teeth 0 to 4 put the left strand at 135 to 175; tooth 2 gives 155, with the right strand
        // 10 further on at 165.
        f.floss_x = 135 + 10 * f.tooth;
        f.left_reach = 50;
        // Flossing ends with this at 10, and a sweep does not set it, so without the reset the
        // next flossing would start away from the resting strand's end at 50.
        f.right_reach = 50;
        f.draw_floss();
        p.wait_for_key();
        // floss() returns with the key that ended it still in p.key, so the tests below move or
        // quit at once, without a second press.
        if (p.key == " ") f.floss();
        if (p.key == "4") {
            --f.tooth;
            f.draw_mouth();
            if (f.tooth < 0) f.tooth = 0;
        }
        if (p.key == "6") {
            ++f.tooth;
            f.draw_mouth();
            if (f.tooth > 4) f.tooth = 4;
        }
        if (p.key == "q" || p.key == "Q") {
            p.reset_text_mode();
            p.con.clear_screen();
            return Screen::GamesMenu;
        }
    }
}

}  // namespace gz
