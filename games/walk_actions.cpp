// The walker's three actions, frame by frame: shrug, scratch the head, read a map.
#include "games/walk.hpp"

namespace gz {

namespace {
constexpr int arm = 7;
constexpr int dark = 0;
constexpr int map_colour = 9;
// Pauses in counting passes: one per frame, and the held shrug.
constexpr long frame_pause = 200;
constexpr long shrug_hold = 2000;

// The actions do not put these resting arms back; the loop in lost_in_the_dark wipes the whole
// figure afterwards and draws it again.
void erase_arms(Console& c, int x, int y) {
    c.draw_line(x - 10, y + 12, x, y + 6, dark);
    c.draw_line(x, y + 6, x + 10, y + 12, dark);
}

// The two arms bent at (x -+ 5, y + 9): hands at height h, shoulders at height top.
void draw_bent_arms(Console& c, int x, int y, int h, int top, bool shown) {
    c.draw_line(x - 10, y + h, x - 5, y + 9, shown ? arm : dark);
    if (shown) {
        c.draw_line(x - 5, y + 9, x, y + top);
        c.draw_line(x, y + top, x + 5, y + 9);
        c.draw_line(x + 5, y + 9, x + 10, y + h);
    } else {
        c.draw_line(x - 5, y + 9, x, y + top, dark);
        c.draw_line(x, y + top, x + 5, y + 9, dark);
        c.draw_line(x + 5, y + 9, x + 10, y + h, dark);
    }
}

// One frame of the swing: the forearms shown at height h, then wiped.
void shrug_frame(Console& c, int x, int y, int h) {
    draw_bent_arms(c, x, y, h, 6, true);
    c.pause(frame_pause);
    // Only the forearms are wiped, since the upper arms do not depend on h and can stay for the
    // next frame.
    c.draw_line(x - 10, y + h, x - 5, y + 9, dark);
    c.draw_line(x + 10, y + h, x + 5, y + 9, dark);
}

// The elbow stays at (x + 10, y + 5) while the hand, at x + 7, moves to height v for one pause.
void rub(Console& c, int x, int y, int v) {
    c.draw_line(x + 10, y + 5, x + 7, v);
    c.pause(frame_pause);
    c.draw_line(x + 7, v, x + 10, y + 5, dark);
}

void glance(Console& c, int e, int y) {
    c.plot(e, y - 1, dark);
    c.plot(e + 4, y - 1, dark);
    c.pause(frame_pause);
    // The eyes go back to the arm colour before the next glance, or they would leave a dark trail
    // across the face.
    c.plot(e, y - 1, arm);
    c.plot(e + 4, y - 1, arm);
}

}  // namespace

void shrug(Console& c, int x, int y) {
    erase_arms(c, x, y);
    for (int h = 12; h >= 5; --h) shrug_frame(c, x, y, h);
    // The frames left the upper arms standing with shoulders at y + 6; they must go before the
    // held pose draws its shoulders at y + 4.
    c.draw_line(x - 5, y + 9, x, y + 6, dark);
    c.draw_line(x, y + 6, x + 5, y + 9, dark);
    draw_bent_arms(c, x, y, 4, 4, true);
    c.pause(shrug_hold);
    draw_bent_arms(c, x, y, 4, 4, false);
    for (int h = 5; h <= 12; ++h) shrug_frame(c, x, y, h);
}

void scratch_head(Console& c, int x, int y) {
    erase_arms(c, x, y);
    // The left arm bends out and back to the body and stays still; only the right forearm is
    // redrawn by rub.
    c.draw_line(x, y + 6, x - 8, y + 9, arm);
    c.draw_line(x - 8, y + 9, x, y + 12);
    c.draw_line(x, y + 6, x + 10, y + 5, arm);
    for (int time = 0; time < 5; ++time) {
        // Up and down make 10 rubs a round, 50 in all, and the end heights are rubbed twice
        // running at each turn.
        for (int v = y - 2; v <= y + 2; ++v) rub(c, x, y, v);
        for (int v = y + 2; v >= y - 2; --v) rub(c, x, y, v);
    }
}

void look_at_map(Console& c, int x, int y) {
    erase_arms(c, x, y);
    c.draw_line(x, y + 6, x - 5, y + 9, arm);
    c.draw_line(x - 5, y + 9, x - 10, y + 5);
    c.draw_line(x, y + 6, x + 5, y + 9, arm);
    c.draw_line(x + 5, y + 9, x + 10, y + 5);
    // Seven stacked shallow Vs make the open map, its middle two pixels lower than its edges.
    for (int v = y - 1; v <= y + 5; ++v) {
        c.draw_line(x - 10, v, x, v + 2, map_colour);
        c.draw_line(x, v + 2, x + 10, v, map_colour);
    }
    c.draw_line(x, y + 1, x, y + 5, dark);
    // The left eye, with the right one 4 pixels on, ranges from x - 4 to x and starts midway.
    int e = x - 2;
    bool leftwards = true;
    int turns = 0;
    // The loop ends at the 20th turn. The first run takes 3 glances, x - 2 to x - 4, and the other
    // 19 take 5 each, 98 in all, because a step past the end is put back and that end is shown
    // again.
    while (turns <= 19) {
        glance(c, e, y);
        if (leftwards) {
            if (--e < x - 4) e = x - 4, leftwards = false, ++turns;
        } else {
            if (++e > x) e = x, leftwards = true, ++turns;
        }
    }
}

}  // namespace gz
