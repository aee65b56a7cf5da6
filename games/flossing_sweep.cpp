// Flossing: the floss slides to and fro against the tooth, shedding specks.
#include "games/flossing.hpp"

#include <string>
#include <string_view>

namespace gz {

using namespace std::string_view_literals;

namespace {
constexpr int add_phase = 3;
constexpr int drop_phase = 20;
constexpr int phases = 20;

bool ends_flossing(const std::string& key) {
    return key == "4"sv || key == "6"sv || key == "q"sv || key == "Q"sv;
}
}  // namespace

void Floss::sweep_step(bool rightward) {
    Console& c = p_.con;
    if (floss_phase == add_phase) {
        // add_speck raises the count before it stores, and speck_len ends at slot 10, so a full
        // set is only redrawn.
        if (specks.speck_count < max_specks)
            add_speck(c, specks, rightward ? floss_x : floss_x + 10);
        else
            draw_specks(c, specks);
    }
    // Both points lie on the diagonals of draw_floss: an offset of 50 on the left is (floss_x -
    // 50, 135), the resting strand's lower end.
    c.plot(floss_x - left_reach, 85 + left_reach, rightward ? mouth_blue : floss_green);
    c.plot(floss_x + 10 + right_reach, 85 + right_reach, rightward ? floss_green : mouth_blue);
    right_reach += rightward ? 1 : -1;
    if (floss_phase == drop_phase) drop_specks(c, specks, floss_x);
    if (++floss_phase > phases) floss_phase = 1;
}

void Floss::sweep(bool rightward) {
    if (rightward)
        for (left_reach = sweep_start; left_reach >= 10; --left_reach) sweep_step(true);
    else
        for (left_reach = 10; left_reach <= 90; ++left_reach) sweep_step(false);
    // Each sweep paces its specks afresh: the first, 41 steps from 50 down to 10, may add at steps
    // 3 and 23 and drops at 20 and 40.
    floss_phase = 1;
}

void Floss::floss() {
    sweep_start = 50;
    floss_phase = 1;
    for (;;) {
        sweep(true);
        sweep(false);
        // The key is read once per cycle, after both sweeps; any key that does not end the
        // flossing is ignored.
        p_.poll();
        if (ends_flossing(p_.key)) {
            specks.speck_count = 0;
            return;
        }
        // The leftward sweep has drawn the left strand out to 90, so later cycles must wipe from
        // there rather than from 50.
        sweep_start = 90;
    }
}

}  // namespace gz
