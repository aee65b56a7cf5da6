// The web host's calls into the page script (page.js), which keeps the
// canvas, the keys and the audio context under Module.page.
#include "web/page.hpp"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(double, js_now_ms, (), { return performance.now(); });
// An async call: the C++ stack is suspended until the promise settles, which lets the browser
// handle events meanwhile.
EM_ASYNC_JS(void, js_wait, (double ms), { await Module.page.wait(ms); });
// Returns 0 for an empty queue, so bit 1 is set for every key to tell a plain one from none. Ctrl
// held on a repeating key gives 1 + 2 + 16 = 19. take_key below unpacks the same bits, so both
// must change together.
EM_JS(int, js_take_key, (char* code, int code_size, char* key, int key_size), {
    const e = Module.page.takeKey();
    if (!e) return 0;
    stringToUTF8(e.code, code, code_size);
    stringToUTF8(e.key, key, key_size);
    return 1 | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.altGraph ? 8 : 0) | (e.repeat ? 16 : 0) |
           (e.text ? 32 : 0);
});
// slice copies, so the page may keep both tables. HEAPU32 is indexed in 4-byte units, hence the
// address shifted by 2; 2048 is 256 glyphs of 8 bytes.
EM_JS(void, js_setup, (const void* glyphs, const void* colours), {
    Module.page.setup(HEAPU8.slice(glyphs, glyphs + 2048), HEAPU32.slice(colours >> 2, (colours >> 2) + 16));
});
// subarray gives views into the program's memory, not copies: they show whatever is written there
// later, so the page has to use or copy them during the call. A 320 by 200 frame is 256,000 bytes
// of rgba but 64,000 of colours.
EM_JS(void, js_show, (const void* rgba, const void* colours, int w, int h, int changed), {
    Module.page.show(HEAPU8.subarray(rgba, rgba + w * h * 4), HEAPU8.subarray(colours, colours + w * h), w, h,
                     !!changed);
});
// The pixels are packed w to a row, with no gap for the rest of the screen's width.
EM_JS(void, js_show_area, (const void* rgba, int x, int y, int w, int h), {
    Module.page.showArea(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
});
EM_JS(double, js_audio_now, (), { return Module.page.audioNow(); });
EM_JS(void, js_tone, (double start, double hz, double length), { Module.page.tone(start, hz, length); });
EM_JS(void, js_toggle_fullscreen, (), { Module.page.toggleFullscreen(); });
EM_JS(void, js_toggle_mute, (), { Module.page.toggleMute(); });
EM_JS(void, js_screen, (const char* name), { Module.page.state.screen = UTF8ToString(name); });
EM_JS(void, js_key_taken, (const char* key, int size), {
    Module.page.keyTaken(Array.from(HEAPU8.subarray(key, key + size)));
});
EM_JS(void, js_waiting, (int on), { Module.page.setWaiting(!!on); });
EM_JS(void, js_ended, (int status), { Module.page.ended(status); });
// The promise never settles, so the suspended call does not come back.
EM_ASYNC_JS(void, js_halt, (), { await new Promise(() => {}); });
EM_JS(int, js_run_link_known, (), { return Module.page.runLinkKnown(); });
EM_ASYNC_JS(int, js_run_link_size, (), { return await Module.page.runLink(); });
// Copies the whole of runBytes, so out must have room for as many bytes as the size reported
// before.
EM_JS(void, js_run_link_copy, (char* out), { HEAPU8.set(Module.page.runBytes, out); });
EM_JS(void, js_run_begin, (const char* header), { Module.page.runBegin(UTF8ToString(header)); });
EM_JS(void, js_run_key, (const char* line, int replayed), { Module.page.runKey(UTF8ToString(line), !!replayed); });
EM_JS(void, js_run_playing, (int keys), { Module.page.runPlaying(keys); });
EM_JS(void, js_run_fault, (int line, const char* reason, int restart), {
    Module.page.runFault(line, UTF8ToString(reason), !!restart);
});
// clang-format on

}  // namespace

namespace gz::page {

std::int64_t now_ns() { return static_cast<std::int64_t>(js_now_ms() * 1e6); }

// Browsers time out in whole milliseconds: rounded down, a wait would end
// just before what it waits for (a blink) and wake once more to reach it.
void wait(std::int64_t ns) { js_wait(ns < 0 ? -1.0 : static_cast<double>((ns + 999'999) / 1'000'000)); }

// Leaves out untouched when no key is queued. The buffers hold 31 bytes and the closing zero;
// stringToUTF8 cuts longer names to fit.
bool take_key(KeyEvent& out) {
    char code[32] = {};
    char key[32] = {};
    const int flags = js_take_key(code, sizeof code, key, sizeof key);
    if (!flags) return false;
    out = {code, key, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0, (flags & 16) != 0, (flags & 32) != 0};
    return true;
}

void setup(const std::uint8_t* glyphs, const std::uint32_t* colours) { js_setup(glyphs, colours); }

void show(const std::uint32_t* rgba, const std::uint8_t* colours, int width, int height, bool changed) {
    js_show(rgba, colours, width, height, changed ? 1 : 0);
}

void show_area(const std::uint32_t* rgba, int x, int y, int w, int h) { js_show_area(rgba, x, y, w, h); }

double audio_now() { return js_audio_now(); }
void tone(double start_s, double frequency, double length_s) { js_tone(start_s, frequency, length_s); }
void toggle_fullscreen() { js_toggle_fullscreen(); }
void toggle_mute() { js_toggle_mute(); }
void screen(const char* name) { js_screen(name); }
void key_taken(const std::string& key) { js_key_taken(key.data(), static_cast<int>(key.size())); }
void waiting(bool now_waiting) { js_waiting(now_waiting ? 1 : 0); }
void ended(int status) { js_ended(status); }
void halt() {
    // The loop keeps the [[noreturn]] promise even if the wait were to end.
    for (;;) js_halt();
}

std::optional<std::string> run_link() {
    // Asks without suspending first; only the answer -2 leads to the awaited call. A negative size
    // after that means no run, whereas 0 gives an empty string, which is still a run text. The
    // string is sized before the copy because the page writes straight into it.
    int size = js_run_link_known();
    if (size == -2) size = js_run_link_size();
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0) js_run_link_copy(text.data());
    return text;
}
void run_begin(const std::string& header) { js_run_begin(header.c_str()); }
void run_key(const std::string& line, bool replayed) { js_run_key(line.c_str(), replayed ? 1 : 0); }
void run_playing(std::size_t keys) { js_run_playing(static_cast<int>(keys)); }
void run_fault(int line, const std::string& reason, bool restart) {
    js_run_fault(line, reason.c_str(), restart ? 1 : 0);
}

}  // namespace gz::page
