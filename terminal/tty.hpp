// The terminal the program runs in: raw keys and the alternate screen while
// it runs, and the terminal as it was whenever it stops: a normal end, a
// signal to end, a crash, or a stop (Ctrl+Z) until it continues.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "realtime/steady_clock.hpp"

namespace gz {

struct TtySize {
    int cols = 0;
    int rows = 0;
    int width = 0;   // in pixels; 0 when the terminal does not say
    int height = 0;
};

// What came by signal since the last look.
struct TtySignals {
    bool end = false;      // SIGINT, SIGTERM, SIGHUP: end the program
    bool redraw = false;   // resized, or continued after a stop
};

class Tty {
public:
    // Whether standard input and output are both a terminal.
    static bool present();

    // Takes the terminal: raw input, the alternate screen, no cursor, no
    // line wrap; and the signal handlers that give it back.
    Tty();
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    // All of `bytes`, unless the terminal has gone.
    void write(std::string_view bytes);
    // Sleeps until input or a signal comes, or until real time `until_ns`
    // on the steady clock (its largest value: no time limit).
    void wait(std::int64_t until_ns);
    // Whatever input is there, without waiting.
    std::string read();
    TtySignals signals();
    TtySize size() const;
    // Gives the terminal back and stops the program (Ctrl+Z); takes it again
    // when the program continues.
    void suspend();
};

}  // namespace gz
