// The console in a web page: the page script as the real-time loop's
// platform. Every wait hands the page its thread back.
#include "web/web_host.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "console/glyphs.hpp"
#include "console/palette.hpp"
#include "realtime/key_table.hpp"
#include "web/page.hpp"

namespace gz {

namespace {

char letter_of(const std::string& key) {
    if (key.size() != 1) return 0;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return 0;
}

// A key that is one character types it, unless Ctrl or Alt alone turns it
// into a command (Ctrl and Alt together are AltGr on some systems).
bool types_text(const page::KeyEvent& e) {
    const unsigned char lead = e.key.empty() ? 0 : static_cast<unsigned char>(e.key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (e.key.empty() || e.key.size() != length) return false;
    return e.alt_graph || e.ctrl == e.alt;
}

// Canvas pixels are bytes R, G, B, A in memory: little-endian 0xAABBGGRR.
std::uint32_t rgba_of(std::uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

PagePlatform::PagePlatform() { page::setup(&glyphs[0][0], palette.data()); }

std::int64_t PagePlatform::now_ns() { return page::now_ns(); }

void PagePlatform::wait_until(std::int64_t until_ns) {
    page::wait(until_ns == std::numeric_limits<std::int64_t>::max() ? -1 : std::max<std::int64_t>(0, until_ns - now_ns()));
}

void PagePlatform::take_events(EventSink& sink) {
    page::KeyEvent e;
    while (page::take_key(e)) {
        if (e.text) {
            sink.key(rules_.other());  // a keypad key held back was not typing
            sink.key(rules_.text(e.key));
            continue;
        }
        const KeyDown down{usage_of(e.code), letter_of(e.key), e.ctrl && !e.alt_graph, e.alt && !e.alt_graph,
                           e.repeat};
        sink.key(rules_.press(down));
        // The page gives a typed character with its keydown, where a window
        // gets it as text right after the key press.
        if (types_text(e)) sink.key(rules_.text(e.key));
    }
    sink.key(rules_.flush());
}

void PagePlatform::show(const Frame& frame, bool frame_changed, const CursorState& cursor, std::uint32_t cursor_rgb) {
    const std::size_t n = frame.colours.size();
    const Area under = cursor_area(cursor, frame.width, frame.height, {0, 0, frame.width, frame.height});
    const std::uint32_t lit = rgba_of(cursor_rgb);
    if (frame_changed || rgba_.size() != n) {
        rgba_.resize(n);
        for (std::size_t i = 0; i < n; ++i) rgba_[i] = rgba_of(palette[frame.colours[i] & 15]);
        draw(frame, under, lit, false);
        page::show(rgba_.data(), frame.colours.data(), frame.width, frame.height, true);
    } else {
        // Only the cursor changed: only the cell it left and the one it is on go to the canvas.
        draw(frame, shown_under_, std::nullopt, true);
        draw(frame, under, lit, true);
    }
    shown_under_ = under;
}

void PagePlatform::draw(const Frame& frame, const Area& area, std::optional<std::uint32_t> lit, bool put) {
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, frame.width), y1 = std::min(area.y + area.h, frame.height);
    if (x1 <= x0 || y1 <= y0) return;
    cell_.clear();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * frame.width + x;
            rgba_[i] = lit ? *lit : rgba_of(palette[frame.colours[i] & 15]);
            if (put) cell_.push_back(rgba_[i]);
        }
    if (put) page::show_area(cell_.data(), x0, y0, x1 - x0, y1 - y0);
}

void PagePlatform::sound(const Tone& tone, std::int64_t console_now_ns) {
    const std::optional<PlacedTone> placed = timeline_.place(tone, console_now_ns, page::audio_now());
    if (placed && tone.frequency > 0) page::tone(placed->start_s, tone.frequency, placed->length_s);
}

void PagePlatform::toggle_fullscreen() { page::toggle_fullscreen(); }
void PagePlatform::toggle_mute() { page::toggle_mute(); }
void PagePlatform::waiting(bool now_waiting) { page::waiting(now_waiting); }
void PagePlatform::key_taken(const std::string& key) { page::key_taken(key); }

}  // namespace gz
