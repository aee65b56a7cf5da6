// What the web host asks of the page script: the canvas, the key queue, the
// speaker on the page's audio clock, real time, and the states a test can read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gz::page {

// Real time in nanoseconds since the page began loading.
std::int64_t now_ns();
// Gives the page its thread back for up to `ns` (negative: no limit); returns
// earlier when a key comes.
void wait(std::int64_t ns);

// One keydown from the page: its KeyboardEvent code and key, and modifiers;
// or, with `text`, one character typed with no key press (an input method,
// the phone's keyboard).
struct KeyEvent {
    std::string code;
    std::string key;
    bool ctrl = false;
    bool alt = false;
    bool alt_graph = false;
    bool repeat = false;
    bool text = false;
};
// The oldest keydown not yet taken; false when there is none.
bool take_key(KeyEvent& out);

// Hands the page the glyphs (256 of 8 bytes) and the 16 colours (0xRRGGBB)
// from which it reads the picture's text and saves the picture.
void setup(const std::uint8_t* glyphs, const std::uint32_t* colours);
// Shows `rgba` (width by height, 4 bytes a pixel) on the canvas; `colours`
// is the same frame as console colour numbers, for the text mirror, saving and
// tests. `changed` false: only the cursor changed.
void show(const std::uint32_t* rgba, const std::uint8_t* colours, int width, int height, bool changed);
// Puts `rgba` (w by h) on the canvas at x, y: the cursor's cells alone.
void show_area(const std::uint32_t* rgba, int x, int y, int w, int h);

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
// Stops the program for good: the page keeps its thread and its last picture.
[[noreturn]] void halt();

// The run file the page's address gives, once the page has unpacked it;
// none when it gives none or cannot be unpacked (the page says why).
std::optional<std::string> run_link();
// The run the page shares: its header, then each key's line as the program
// takes the key (from the replay or from the user).
void run_begin(const std::string& header);
void run_key(const std::string& line, bool replayed);
// The link's run of `keys` keys is being played.
void run_playing(std::size_t keys);
// The link's run cannot be played; `restart`: the page starts again from the title.
void run_fault(int line, const std::string& reason, bool restart);

}  // namespace gz::page
