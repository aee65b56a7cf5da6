// Revi zi roz Urod, the walk in the dark: one key is one step, 350 are survived.
#include <array>
#include <string_view>

#include "flow/screens.hpp"
#include "flow/text_page.hpp"
#include "games/walk.hpp"

namespace gz {

using namespace std::string_view_literals;

namespace {

constexpr int last_safe_step = 350;

struct Move {
    std::string_view keys;
    int dx;
    int dy;
};

// Tested in this order, so a corner digit moves in two groups.
constexpr std::array<Move, 4> moves = {{
    {"693", 3, 0},
    {"471", -3, 0},
    {"789", 0, -2},
    {"123", 0, 2},
}};

constexpr std::array<PageLine, 11> instructions = {{
    {1, "Revi zi roz Urod"},
    {keep_colour, ""},
    {11, "You are lost.  It is dark."},
    {keep_colour, ""},
    {keep_colour, "Use the numerical keypad WITH NUM LOCK ON to move around (Diagonally too!)"},
    {keep_colour, "Press S to shrug"},
    {keep_colour, "Press M to look at a map"},
    {keep_colour, "Press H to scratch your head"},
    {keep_colour, "Press Q to quit"},
    {keep_colour, ""},
    {4, "Press any key to begin..."},
}};

// The second test shifts the letter to its capital, so 's' also accepts "S"; empty and longer keys
// match nothing.
bool is(const std::string& key, char lower) {
    return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

// Each group that holds the digit adds its own shift: "9" is in "693" and "789", so (320, 100)
// becomes (323, 98). A key in no group, such as "5", leaves the position alone.
void move_by(const std::string& key, int& x, int& y) {
    if (key.size() != 1) return;
    for (const Move& m : moves)
        if (m.keys.find(key[0]) != std::string_view::npos) {
            x += m.dx;
            y += m.dy;
        }
}

Screen ending(Program& p, std::string_view text) {
    p.con.locate(20, 16);
    p.con.print_line(text);
    // Polling comes before the test, so a space that was itself the last step does not dismiss the
    // message unread.
    do p.poll();
    while (p.key != " "sv);
    p.reset_text_mode();
    return Screen::GamesMenu;
}

}  // namespace

Screen lost_in_the_dark(Program& p) {
    Console& c = p.con;
    int steps_taken = 0;
    show_instructions(p, instructions, 100);
    c.clear_screen();
    c.set_mode(8);
    int walker_x = 320;
    int walker_y = 100;
    for (;;) {
        draw_walker(c, walker_x, walker_y, p.walker_pose);
        p.wait_for_key();
        // Keys other than these four letters fall through to the last branch, which turns the pose
        // through 1 to 4 even if the key moves nothing. The pose is kept in Program, so it carries
        // over into the next walk.
        if (is(p.key, 's'))
            shrug(c, walker_x, walker_y);
        else if (is(p.key, 'h'))
            scratch_head(c, walker_x, walker_y);
        else if (is(p.key, 'm'))
            look_at_map(c, walker_x, walker_y);
        else if (is(p.key, 'q'))
            return ending(p, "YOU QUITTER!!!!!  Press space bar to continue...");
        else if (++p.walker_pose > 4)
            p.walker_pose = 1;
        // The wipe has to use the old position, before move_by changes it, or the old figure would
        // stay on the screen. It also clears whatever an action drew over the figure.
        c.fill_box(walker_x - 10, walker_y - 7, walker_x + 10, walker_y + 20, 0);
        move_by(p.key, walker_x, walker_y);
        if (walker_x > 630) walker_x = 630;
        if (walker_x < 10) walker_x = 10;
        // With these limits the wipe box, 7 above to 20 below, runs from row 0 to row 199 at the
        // extremes.
        if (walker_y > 179) walker_y = 179;
        if (walker_y < 7) walker_y = 7;
        // Every key but Q costs a step, shrugs and keys without a meaning included. The 350th
        // makes 350 > 350, which is false, so the 351st ends the walk.
        if (++steps_taken > last_safe_step) return ending(p, "OOPS!! You died!  Press space bar to continue...");
    }
}

}  // namespace gz
