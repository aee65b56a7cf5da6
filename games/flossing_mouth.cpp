// The still picture of the flossing game: teeth between gums, and the floss at rest.
#include "games/flossing.hpp"

namespace gz {

namespace {
constexpr int gum = 4;
constexpr int tooth_colour = 7;
constexpr int gap = 0;
}  // namespace

void Floss::draw_mouth() {
    Console& c = p_.con;
    c.fill_box(0, 0, 319, 199, mouth_blue);
    c.locate(1, 3);
    c.print_line("4-left 6-right [SPACE]-floss! Q-quit");
    c.fill_box(130, 45, 190, 49, gum);
    c.fill_box(130, 91, 190, 95, gum);
    c.fill_box(135, 50, 185, 60, tooth_colour);
    c.fill_box(135, 80, 185, 90, tooth_colour);
    for (int x = 135; x <= 185; x += 10) {
        c.draw_line(x, 50, x, 60, gap);
        c.draw_line(x, 80, x, 90, gap);
    }
    c.draw_line(135, 61, 185, 61, gap);
    c.draw_line(135, 79, 185, 79, gap);
}

void Floss::draw_floss() {
    p_.con.draw_line(floss_x - 50, 135, floss_x, 85, floss_green);
    p_.con.draw_line(floss_x + 60, 135, floss_x + 10, 85, floss_green);
}

}  // namespace gz
