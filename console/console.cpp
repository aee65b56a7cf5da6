// Modes, colours, the clock and the keyboard poll of the console.
#include "console/console.hpp"

#include <algorithm>
#include <cstring>

#include "console/host.hpp"
#include "console/spare_buffers.hpp"

namespace gz {

namespace {

// Zero width and height mark text mode; foreground is the colour a mode starts with.
struct ModeShape {
    int mode;
    int width;
    int height;
    int columns;
    int foreground;
};

constexpr std::array<ModeShape, 4> mode_shapes = {{
    {0, 0, 0, 80, 7},
    {2, 640, 200, 80, 1},
    {7, 320, 200, 40, 15},
    {8, 640, 200, 80, 15},
}};

}  // namespace

Console::Console(Host& host) : host_(host), pixels_(take_buffer()), written_(take_buffer()) { reset_screen(); }

Console::~Console() {
    give_back(std::move(pixels_));
    give_back(std::move(written_));
}

void Console::set_mode(int mode) { set_mode(mode, 1); }

void Console::set_mode(int mode, int /*colour_switch*/) {
    // The colour switch only matters on a composite monitor; colour is always shown.
    busy();
    const ModeShape* shape = nullptr;
    for (const ModeShape& s : mode_shapes)
        if (s.mode == mode) shape = &s;
    // An unknown mode or the current one leaves the screen alone and costs no time, though busy()
    // has already ended the run of idle polls.
    if (!shape || mode == mode_) return;
    // Text mode entered from mode 7 keeps its 40 columns; from modes 2 and 8 it gets 80.
    const bool forty = mode == 0 && mode_ == 7;
    mode_ = mode;
    width_ = shape->width;
    height_ = shape->height;
    columns_ = forty ? 40 : shape->columns;
    fg_ = shape->foreground;
    bg_ = 0;
    draw_colour_ = fg_;
    // Sizes and colours must be set by now: the buffers are sized and the cells blanked from them.
    // Entering mode 7 then costs 2 ms plus 64000 pixels at 500 ns, 34 ms in all.
    reset_screen();
    charge_draw(whole_screen_units());
}

void Console::reset_screen() {
    pixels_.assign(graphics() ? static_cast<std::size_t>(width_) * height_ : 0, 0);
    // Old marks are of earlier calls and never match a later one: the buffer only grows.
    if (written_.size() < pixels_.size()) written_.resize(pixels_.size(), 0);
    cells_.resize(graphics() ? 0 : static_cast<std::size_t>(columns_) * rows);
    blank_cells(0, cells_.size());
    cursor_row_ = 1;
    cursor_col_ = 1;
    point_ = graphics() ? Point{width_ / 2, height_ / 2} : Point{};
    touch();
}

// One cell field by field, then copies that double the blanked run: a
// checked copy per doubling under the address sanitizer, not one per cell.
void Console::blank_cells(std::size_t from, std::size_t to) {
    // In a graphics mode there are no cells, so nothing may be written through the pointer below.
    if (from >= to) return;
    Cell* const first = cells_.data() + from;
    first->ch = ' ';
    first->fg = static_cast<std::uint8_t>(fg_);
    first->bg = static_cast<std::uint8_t>(bg_);
    const std::size_t count = to - from;
    // For 80 cells the run grows 1, 2, 4 up to 64, and the last copy takes the remaining 16. A
    // copy is no longer than the run before it, so source and target don't overlap.
    for (std::size_t done = 1; done < count; done *= 2)
        std::memcpy(first + done, first, std::min(done, count - done) * sizeof(Cell));
}

void Console::clear_screen() {
    busy();
    reset_screen();
    charge_draw(whole_screen_units());
}

int Console::clamp_colour(int colour) const {
    colour = smaller(larger(colour, 0), 15);
    if (mode_ == 2) return colour ? 1 : 0;
    return colour;
}

void Console::set_color(double foreground) {
    busy();
    fg_ = clamp_colour(whole(foreground));
}

void Console::set_color(double foreground, double background) {
    set_color(foreground);
    int b = std::clamp(whole(background), 0, 15);
    // Text backgrounds keep three bits: 12 becomes 4.
    if (mode_ == 0) b &= 7;
    if (mode_ == 2) return;
    if (b != bg_) {
        bg_ = b;
        touch();
    }
}

int Console::pixel(int x, int y) const {
    if (!graphics() || x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

Cell Console::cell(int row, int column) const {
    if (graphics() || row < 1 || row > rows || column < 1 || column > columns_) return Cell{};
    return cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
}

std::string Console::row_text(int row) const {
    std::string s;
    for (int c = 1; c <= columns_; ++c) s += static_cast<char>(cell(row, c).ch);
    return s;
}

void Console::touch() { ++revision_; }

// What a text cell costs to write: its pixels in a graphics mode, one unit in text mode.
long Console::cell_units() const { return graphics() ? 64 : 1; }

long Console::whole_screen_units() const {
    return graphics() ? long{width_} * height_ : long{columns_} * rows * cell_units();
}

void Console::advance(std::int64_t ns) {
    clock_.advance(ns);
    // Reaching the quiet time exactly already syncs.
    if (clock_.now_ns() >= quiet_until_ns_) host_.sync(*this);
}

void Console::charge_draw(long pixels) {
    // Moving to the next number lets the next call count its pixels afresh. After 255 the byte
    // wraps to 0, which stands for unmarked; without the clearing, marks left by an earlier call 1
    // would make the new call 1 miss pixels in its cost.
    if (++draw_serial_ == 0) {
        if (marked_) std::memset(written_.data(), 0, written_.size());
        marked_ = false;
        draw_serial_ = 1;
    }
    touch();
    advance(cost::draw_call_ns + pixels * cost::pixel_ns);
}

void Console::pause(long n) {
    busy();
    if (n > 0) advance(n * cost::tick_ns);
}

std::string Console::poll_key() {
    ++polls_;
    // The flag is read only while quiet polls remain, so the host's bool must live that long.
    if (quiet_polls_ > 0 && idle_polls_ > 0 && keys_.empty() && !*quiet_unless_) {
        --quiet_polls_;
        ++quiet_polls_passed_;
        clock_.advance(cost::tick_ns);
        ++idle_polls_;
        return {};
    }
    // Dropped before the sync, so that quiet polls granted during it survive.
    quiet_polls_ = 0;
    clock_.advance(cost::tick_ns);
    host_.sync(*this);
    // Taken after the sync, so a key the host queues there is returned by this same poll.
    std::string k = keys_.pop();
    if (k.empty())
        ++idle_polls_;
    else
        idle_polls_ = 0;
    return k;
}

std::string Console::wait_key() {
    for (;;) {
        std::string k = poll_key();
        if (!k.empty()) return k;
        // The host is asked only after 101 empty polls in a row; a result of 0 or less just means
        // polling on.
        if (waiting_for_key()) pass_polls(host_.idle(*this));
    }
}

// Empty polls the host made no sync for: each takes its tick and counts.
void Console::pass_polls(long n) {
    if (n <= 0) return;
    polls_ += static_cast<std::uint64_t>(n);
    quiet_polls_passed_ += static_cast<std::uint64_t>(n);
    idle_polls_ += n;
    clock_.advance(n * cost::tick_ns);
}

void Console::sound(std::vector<Tone> tones) {
    busy();
    std::erase_if(tones, [](const Tone& t) { return t.length_ns <= 0; });
    // Starts are worked out ahead of the clock: for a beep at time T the tone starts at T, the gap
    // at T + 220 ms, and the clock ends at T + 250 ms.
    std::int64_t at = clock_.now_ns();
    for (Tone& t : tones) {
        t.start_ns = at;
        at += t.length_ns;
        host_.sound(t);
    }
    for (const Tone& t : tones) {
        busy();
        advance(t.length_ns);
    }
}

void Console::beep() { sound({{0, cost::bell_hz, cost::bell_tone_ns}, {0, 0, cost::bell_gap_ns}}); }

void Console::end_program() {
    // The host is told first, while the console is still intact; the throw then unwinds the
    // program.
    host_.ended(*this);
    throw ProgramEnd{0};
}

}  // namespace gz
