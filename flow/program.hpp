// State that every screen shares, the helpers they all use, and the top level.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "flow/screen.hpp"

namespace gz {

class Program {
public:
    explicit Program(Console& console) : con(console) {}

    Console& con;
    // The last key polled: empty, one character, or code 0 and a scan code.
    std::string key;
    // The walker's leg pose lives as long as the program, not one visit.
    int walker_pose = 0;
    // True while wait_for_key polls: a poll then waits for a key, where other
    // polls may be pauses that swallow keys.
    bool waiting = false;

    void poll() {
        std::string k = con.poll_key();
        // Most polls find nothing: clearing `key` costs less than an assignment.
        if (k.empty())
            key.clear();
        else
            key = std::move(k);
    }
    // Polls until a key comes; it stays in `key`.
    void wait_for_key();
    // Exactly n polls, one after the other: swallows up to n keys typed ahead.
    void drain_keys(int n);
    // An empty 80 by 25 text screen, colour 7 on black.
    void reset_text_mode();
};

using ScreenRoutine = Screen (*)(Program&);

// Runs the screens from the title until the farewell ends the program (which
// throws ProgramEnd). `entered` is told each screen as it becomes current.
void run_program(Program& program, const std::function<void(Screen)>& entered = {});

}  // namespace gz
