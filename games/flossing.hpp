// The flossing game's state and routines: the mouth, the floss and its sweeps.
#pragma once

#include "flow/program.hpp"
#include "games/flossing_crumbs.hpp"

namespace gz {

inline constexpr int floss_green = 10;

class Floss {
public:
    explicit Floss(Program& p) : p_(p) {}

    int tooth = 2;          // lower-row tooth the floss is on, 0 = leftmost
    int floss_x = 155;      // left edge of that tooth
    int left_reach = 50;    // offset along the left strand that a sweep step changes
    int right_reach = 50;   // offset along the right strand that a sweep step changes
    int sweep_start = 50;   // where the rightward sweep of a cycle begins
    int floss_phase = 1;    // paces the specks: add at 3, drop at 20
    Specks specks;

    // The whole still picture; wipes the floss and every speck.
    void draw_mouth();
    // Both strands at rest for the current tooth (offsets 0 to 50).
    void draw_floss();
    // Sweeps back and forth until the end of a cycle finds "4", "6", "q" or "Q" in the key.
    void floss();
    // One step of a sweep; rightward moves a pixel from the left strand to the right one.
    void sweep_step(bool rightward);

private:
    void sweep(bool rightward);
    Program& p_;
};

}  // namespace gz
