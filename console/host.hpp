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
    // A tone starting at tone.start_ns on the console clock, now or later.
    // Tones come in the order they start, none before the end of the one
    // before; one that starts where the previous one ends must follow it
    // without a gap. A tune or a bell hands over all its tones at once, before
    // the first is due, and the console then advances its clock through them
    // one by one, calling sync as it goes.
    virtual void sound(const Tone& tone) = 0;
    // end_program was called; the screen keeps what it shows.
    virtual void ended(Console& console) = 0;
    // The program waits for a key and has polled an empty queue long enough
    // (console.waiting_for_key()): a host that knows when anything can next
    // happen may sleep until then, and answers how many more polls would
    // have found nothing meanwhile. The console counts them as polls without
    // making them. 0: the host does not know, and polling goes on.
    virtual long idle(Console& /*console*/) { return 0; }
};

}  // namespace gz
