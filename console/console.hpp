// The console: screen memory, cursor, drawing, keyboard queue, speaker and
// clock, with every operation the screens call. It knows nothing of how it is
// shown; a Host realises it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/host.hpp"
#include "console/key_queue.hpp"
#include "console/random.hpp"

namespace gz {


struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool operator==(const Cell&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Thrown by end_program: unwinds the program to whoever started it.
struct ProgramEnd {
    int status = 0;
};

class Console {
public:
    explicit Console(Host& host);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- screen services ---
    void set_mode(int mode);
    void set_mode(int mode, int colour_switch);
    void clear_screen();
    void locate(double row, double column);
    void set_color(double foreground);
    void set_color(double foreground, double background);
    void print_text(std::string_view text);
    void print_line(std::string_view text);
    void plot(double x, double y, double colour);
    void draw_line(double x1, double y1, double x2, double y2, double colour);
    void draw_line(double x1, double y1, double x2, double y2);
    void draw_box(double x1, double y1, double x2, double y2, double colour);
    void fill_box(double x1, double y1, double x2, double y2, double colour);
    void draw_circle(double x, double y, double radius, double colour);
    void draw_circle(double x, double y, double radius);
    void draw_macro(std::string_view text);

    // --- keyboard, speaker, numbers ---
    std::string poll_key();
    // Polls until a key comes and returns it; the host may let a stretch of
    // empty polls pass at once (Host::idle).
    std::string wait_key();
    std::string input_line();
    void beep();
    void play_tune(std::string_view text);
    float random_unit() { return random_.next(); }
    [[noreturn]] void end_program();

    // A counting pause of n passes, one clock unit each.
    void pause(long n);

    // --- state, for hosts and tests ---
    int mode() const { return mode_; }
    bool graphics() const { return mode_ != 0; }
    int columns() const { return columns_; }
    static constexpr int rows = 25;
    int width() const { return width_; }
    int height() const { return height_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    int drawing_colour() const { return draw_colour_; }
    Point cursor() const { return {cursor_col_, cursor_row_}; }  // x = column, y = row
    Point current_point() const { return point_; }
    // Pixel colour numbers as stored (colour 0 is shown as background() in modes 7, 8).
    int pixel(int x, int y) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Text cell at row, column (1-based), in text mode.
    Cell cell(int row, int column) const;
    const std::vector<Cell>& cells() const { return cells_; }
    // The characters of one text row (text mode), for tests and tools.
    std::string row_text(int row) const;
    bool reading_line() const { return reading_line_; }
    // Increases whenever what the screen shows changes.
    std::uint64_t revision() const { return revision_; }
    // Empty polls in a row with no other console call between them.
    long idle_polls() const { return idle_polls_; }
    // After this many empty polls in a row the program counts as waiting for
    // a key: one more than the longest run of polls that swallows keys ahead.
    static constexpr long waiting_polls = 101;
    bool waiting_for_key() const { return idle_polls_ >= waiting_polls && keys_.empty(); }
    std::uint64_t polls() const { return polls_; }
    // The next n polls that each find no key, straight after an empty poll,
    // pass the clock on without calling the host's sync, until `unless` turns
    // true or any other console call comes: for a host that knows it has
    // nothing to do at them.
    void pass_quiet_polls(long n, const bool& unless) {
        quiet_polls_ = n;
        quiet_unless_ = &unless;
    }
    // Console calls other than polls that leave the clock before `until_ns`
    // pass it on without calling the host's sync: for a host that knows it
    // has nothing to do until then. Every poll still calls it.
    void pass_quiet_time(std::int64_t until_ns) { quiet_until_ns_ = until_ns; }
    // Polls that called the host's sync (all but the quiet ones).
    std::uint64_t host_polls() const { return polls_ - quiet_polls_passed_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    KeyQueue& keys() { return keys_; }
    const KeyQueue& keys() const { return keys_; }

    // Pixel writes used by the drawing code: clipped; each screen pixel a
    // drawing call writes counts once towards its time.
    void put_pixel(int x, int y, int colour);
    // Ends a drawing call: the current point, the drawing colour, its time.
    void finish_draw(Point end, int colour);
    // Charge the time of one drawing call that wrote `pixels` pixels.
    void charge_draw(long pixels);
    int clamp_colour(int colour) const;
    // Puts tones (frequency 0 = silence) on the speaker one after another from
    // now: each gets its start, all go to the host at once, and the clock then
    // passes through them one by one.
    void sound(std::vector<Tone> tones);

private:
    void reset_screen();
    void blank_cells(std::size_t from, std::size_t to);
    long cell_units() const;
    long whole_screen_units() const;
    void write_text(std::string_view text, bool line_end);
    void put_char(std::uint8_t ch);
    void new_line();
    void write_cell(int row, int column, std::uint8_t ch);
    void scroll();
    void touch();
    void advance(std::int64_t ns);
    void pass_polls(long n);
    void busy() {
        idle_polls_ = 0;
        quiet_polls_ = 0;
    }

    Host& host_;
    Clock clock_;
    KeyQueue keys_;
    Random random_;
    int mode_ = 0;
    int columns_ = 80;
    int width_ = 0;
    int height_ = 0;
    int fg_ = 7;
    int bg_ = 0;
    int draw_colour_ = 7;
    int cursor_row_ = 1;
    int cursor_col_ = 1;  // columns_ + 1 means the row is full, wrap pending
    Point point_{};
    std::vector<std::uint8_t> pixels_;
    std::vector<Cell> cells_;
    std::uint64_t revision_ = 0;
    long idle_polls_ = 0;
    std::uint64_t polls_ = 0;
    long quiet_polls_ = 0;
    const bool* quiet_unless_ = nullptr;
    std::uint64_t quiet_polls_passed_ = 0;
    std::int64_t quiet_until_ns_ = 0;
    long pending_pixels_ = 0;
    // Which drawing call last wrote each pixel, so that a pixel counts once per
    // call: calls are numbered 1 to 255, and all marks are cleared when the
    // numbers start again.
    std::vector<std::uint8_t> written_;
    std::uint8_t draw_serial_ = 1;
    bool marked_ = false;  // marks written since they were last cleared
    bool reading_line_ = false;
    int note_length_ = 4;
};

// Whole numbers from reals: nearest, a half to the even neighbour; held
// within a million either way, far beyond any screen coordinate, colour or
// count, so that the conversion stays defined. Inline: every drawing call
// rounds its coordinates and colour.
inline int whole(double v) {
    constexpr double limit = 1'000'000;
    if (std::isnan(v)) return 0;
    if (v > limit) return static_cast<int>(limit);
    if (v < -limit) return -static_cast<int>(limit);
    return static_cast<int>(std::nearbyint(v));  // the default mode rounds a half to even
}
// Min and max by value, for the drawing code's hot paths: std::min and
// std::max bind their arguments to references, and the address sanitizer
// then keeps each one in a guarded stack slot.
template <class T>
constexpr T smaller(T a, T b) {
    return b < a ? b : a;
}
template <class T>
constexpr T larger(T a, T b) {
    return a < b ? b : a;
}
// The greatest whole number not above x.
double integer_part(double x);
// The number a text begins with, after leading blanks; 0 when there is none.
double numeric_value(std::string_view text);

}  // namespace gz
