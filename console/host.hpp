// What a realisation of the console provides: showing it, keys, sound, time.
#pragma once

#include <cstdint>

namespace gz {

class Console;

// A stretch of speaker output on the console clock; frequency 0 is silence.
struct Tone {
    std::int64_t start_ns = 0;
    double frequency = 0;
    std::int64_t length_ns = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Called each time console time has passed: deliver waiting key events
    // into console.keys(), show the screen when a frame is due and it changed,
    // and (for a real-time host) wait until real time has caught up.
    virtual void sync(Console& console) = 0;
    // A tone that starts now on the console clock; the console then advances
    // its clock by the tone's length.
    virtual void sound(const Tone& tone) = 0;
    // end_program was called; the screen keeps what it shows.
    virtual void ended(Console& console) = 0;
};

}  // namespace gz
