// What the web host asks of the page script: the canvas, the key queue, the
// speaker on the page's audio clock, real time, and the states a test can read.
#pragma once

#include <cstdint>
#include <string>

namespace gz::page {

// Real time in nanoseconds since the page began loading.
std::int64_t now_ns();
// Gives the page its thread back for up to `ns`; returns earlier when a key comes.
void wait(std::int64_t ns);

// One keydown from the page: its KeyboardEvent code and key, and modifiers.
struct KeyEvent {
    std::string code;
    std::string key;
    bool ctrl = false;
    bool alt = false;
    bool alt_graph = false;
    bool repeat = false;
};
// The oldest keydown not yet taken; false when there is none.
bool take_key(KeyEvent& out);

// Shows `rgba` (width by height, 4 bytes a pixel) on the canvas; `colours`
// is the same frame as console colour numbers, kept for tests.
void show(const std::uint32_t* rgba, const std::uint8_t* colours, int width, int height);

// The page's audio clock in seconds; creates the audio context on first use.
double audio_now();
// A square-wave tone on the audio clock.
void tone(double start_s, double frequency, double length_s);

void toggle_fullscreen();
void toggle_mute();

// States a test reads: the screen entered, a key taken, a wait begun, the end.
void screen(const char* name);
void key_taken(const std::string& key);
void waiting(bool now_waiting);
void ended(int status);

}  // namespace gz::page
