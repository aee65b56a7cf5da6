// Pixels, lines, boxes and circles, clipped to the screen: only the part that
// can land on the screen is stepped through.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/console.hpp"

namespace gz {

namespace {

// Vertical radius per unit of radius, so that circles look round on a 4:3 screen.
double aspect(int mode) { return mode == 7 ? 213.0 / 256.0 : 107.0 / 256.0; }

// A range of steps, empty when first > last.
struct Steps {
    long long first, last;
};

// The steps k (0 to last) at which start + sign * k lies in 0 to size - 1.
Steps steps_on_screen(long long start, int sign, long long last, int size) {
    if (sign > 0) return {larger(0LL, -start), smaller(last, size - 1 - start)};
    return {larger(0LL, start - (size - 1)), smaller(last, start)};
}

// The offsets d (0 to last) for which centre + d or centre - d lies in 0 to size - 1.
Steps offsets_on_screen(int centre, long long last, int size) {
    const long long c = centre;
    const long long lo = larger(larger(0LL, -c), c - (size - 1));
    const long long hi = larger(size - 1 - c, c);
    return {lo, smaller(last, hi)};
}

long long ceil_div(long long p, long long q) { return (p + q - 1) / q; }  // p >= 0, q > 0

// The widest screen is 640 pixels: a circle that fits on it reaches no further.
constexpr int max_fitting_radius = 319;

// A circle that fits on the screen, by index and without marks: the samples
// by columns, then those by rows that are not column samples too (row dy
// meets column w on the same four pixels when column w reaches dy). Returns
// the pixels lit, each counted once. Kept out of line, as walk_line below.
[[gnu::noinline]] long fitting_circle(std::uint8_t* screen, int width, Point centre, int rx, double ry,
                                      std::uint8_t colour) {
    int heights[max_fitting_radius + 1];
    long lit = 0;
    auto quad = [&](int dx, int dy) __attribute__((always_inline)) {
        const long long below = static_cast<long long>(centre.y + dy) * width + centre.x;
        const long long above = static_cast<long long>(centre.y - dy) * width + centre.x;
        screen[below + dx] = colour;
        screen[below - dx] = colour;
        screen[above + dx] = colour;
        screen[above - dx] = colour;
        lit += (dx == 0 ? 1 : 2) * (dy == 0 ? 1 : 2);
    };
    for (int dx = 0; dx <= rx; ++dx) {
        const double t = static_cast<double>(dx) / rx;
        heights[dx] = whole(ry * std::sqrt(larger(0.0, 1 - t * t)));
        quad(dx, heights[dx]);
    }
    if (ry > 0)
        for (int dy = 0; dy <= static_cast<int>(ry); ++dy) {
            const double t = static_cast<double>(dy) / ry;
            const int w = whole(rx * std::sqrt(larger(0.0, 1 - t * t)));
            if (heights[w] != dy) quad(w, dy);
        }
    return lit;
}

// The pixels of a line whose every step lands on the screen, from the
// pixel at index `at`: one along the major axis each step, one along the
// minor axis when the remainder, grown by `rise` each step, carries. Kept
// out of line, so that the fuzzers' coverage counters can leave it out.
[[gnu::noinline]] void walk_line(std::uint8_t* screen, long long at, long long count, long long major_stride,
                                 long long minor_stride, long long remainder, long long rise, long long denominator,
                                 std::uint8_t colour) {
    for (long long n = count; n > 0; --n) {
        screen[at] = colour;
        at += major_stride;
        remainder += rise;
        if (remainder >= denominator) {
            remainder -= denominator;
            at += minor_stride;
        }
    }
}

}  // namespace

void Console::put_pixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    pixels_[i] = static_cast<std::uint8_t>(colour);
    if (written_[i] != draw_serial_) {
        written_[i] = draw_serial_;
        marked_ = true;
        ++pending_pixels_;
    }
}

void Console::finish_draw(Point end, int colour) {
    point_ = end;
    draw_colour_ = colour;
    charge_draw(pending_pixels_);
    pending_pixels_ = 0;
}

void Console::plot(double x, double y, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int px = whole(x), py = whole(y);
    // One pixel is always the call's own: written and counted without a mark.
    if (px >= 0 && py >= 0 && px < width_ && py < height_) {
        pixels_[static_cast<std::size_t>(py) * width_ + px] = static_cast<std::uint8_t>(c);
        ++pending_pixels_;
    }
    finish_draw({px, py}, c);
}

void Console::draw_line(double x1, double y1, double x2, double y2) {
    draw_line(x1, y1, x2, y2, fg_);
}

// The line is the one the usual error-stepping walk from end to end visits:
// one step along the longer axis each time, and after k steps the shorter
// axis has moved k * minor / major rounded half up. That closed form gives the
// walk's points for the on-screen steps only, without walking the rest.
void Console::draw_line(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int xs = whole(x1), ys = whole(y1);
    const int xe = whole(x2), ye = whole(y2);
    const int sx = xs < xe ? 1 : -1, sy = ys < ye ? 1 : -1;
    const long long dx = std::abs(static_cast<long long>(xe) - xs), dy = std::abs(static_cast<long long>(ye) - ys);
    const bool x_major = dx >= dy;
    const long long major = larger(dx, dy), minor = smaller(dx, dy);
    const int major_start = x_major ? xs : ys, minor_start = x_major ? ys : xs;
    const int major_sign = x_major ? sx : sy, minor_sign = x_major ? sy : sx;
    const int major_size = x_major ? width_ : height_, minor_size = x_major ? height_ : width_;

    Steps k = steps_on_screen(major_start, major_sign, major, major_size);
    const Steps j = steps_on_screen(minor_start, minor_sign, minor, minor_size);
    if (minor == 0) {
        if (j.first > 0 || j.last < 0) k.last = -1;
    } else {
        // the minor axis's move after k steps, (2 minor k + major) / (2 major),
        // at least j.first and at most j.last, solved for k
        if (j.first > 0) k.first = larger(k.first, ceil_div(2 * major * j.first - major, 2 * minor));
        k.last = j.last < 0 ? -1 : smaller(k.last, ceil_div(2 * major * (j.last + 1) - major, 2 * minor) - 1);
    }
    // Every step lands on the screen, each on a pixel of its own: the pixels
    // are written and counted without marks. The minor axis's move is carried
    // from step to step as a quotient and remainder of the closed form.
    if (k.first <= k.last) {
        const long long denominator = 2 * larger(major, 1LL);
        const long long numerator = 2 * minor * k.first + major;
        const long long remainder = numerator % denominator;
        const long long a = major_start + major_sign * k.first;
        const long long b = minor_start + minor_sign * (numerator / denominator);
        const long long at = (x_major ? b : a) * width_ + (x_major ? a : b);
        const long long major_stride = x_major ? major_sign : major_sign * static_cast<long long>(width_);
        const long long minor_stride = x_major ? minor_sign * static_cast<long long>(width_) : minor_sign;
        const long long count = k.last - k.first + 1;
        walk_line(pixels_.data(), at, count, major_stride, minor_stride, remainder, 2 * minor, denominator,
                  static_cast<std::uint8_t>(c));
        pending_pixels_ += static_cast<long>(count);
    }
    finish_draw({xe, ye}, c);
}

void Console::draw_box(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int xa = smaller(whole(x1), whole(x2)), xb = larger(whole(x1), whole(x2));
    const int ya = smaller(whole(y1), whole(y2)), yb = larger(whole(y1), whole(y2));
    for (int x = larger(xa, 0); x <= smaller(xb, width_ - 1); ++x) {
        put_pixel(x, ya, c);
        put_pixel(x, yb, c);
    }
    for (int y = larger(ya, 0); y <= smaller(yb, height_ - 1); ++y) {
        put_pixel(xa, y, c);
        put_pixel(xb, y, c);
    }
    finish_draw({whole(x2), whole(y2)}, c);
}

void Console::fill_box(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int xa = larger(smaller(whole(x1), whole(x2)), 0);
    const int xb = smaller(larger(whole(x1), whole(x2)), width_ - 1);
    const int ya = larger(smaller(whole(y1), whole(y2)), 0);
    const int yb = smaller(larger(whole(y1), whole(y2)), height_ - 1);
    // Every pixel of the box is its own, so each row is written whole and
    // counted without marks; rows as wide as the screen are one run.
    if (xa <= xb && ya <= yb) {
        const auto row = static_cast<std::size_t>(xb - xa + 1);
        std::uint8_t* const first = &pixels_[static_cast<std::size_t>(ya) * width_ + xa];
        if (row == static_cast<std::size_t>(width_))
            std::memset(first, c, row * (yb - ya + 1));
        else
            for (int y = 0; y <= yb - ya; ++y) std::memset(first + static_cast<std::size_t>(y) * width_, c, row);
        pending_pixels_ += static_cast<long>(row) * (yb - ya + 1);
    }
    finish_draw({whole(x2), whole(y2)}, c);
}

void Console::draw_circle(double x, double y, double radius) { draw_circle(x, y, radius, fg_); }

void Console::draw_circle(double x, double y, double radius, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int cx = whole(x), cy = whole(y);
    const double rx = std::abs(whole(radius));
    const double ry = rx * aspect(mode_);
    auto quad = [&](int dx, int dy) {
        put_pixel(cx + dx, cy + dy, c);
        put_pixel(cx - dx, cy + dy, c);
        put_pixel(cx + dx, cy - dy, c);
        put_pixel(cx - dx, cy - dy, c);
    };
    // No offset goes past rx across or whole(ry) down.
    const int reach_x = static_cast<int>(rx), reach_y = whole(ry);
    if (rx == 0) {
        put_pixel(cx, cy, c);
    } else if (reach_x <= max_fitting_radius && cx - reach_x >= 0 && cx + reach_x < width_ && cy - reach_y >= 0 &&
               cy + reach_y < height_) {
        pending_pixels_ += fitting_circle(pixels_.data(), width_, {cx, cy}, reach_x, ry, static_cast<std::uint8_t>(c));
    } else {
        // Sampled by columns and by rows: together they leave no gap a fill can
        // pass. Only the columns and rows that are on the screen are sampled.
        const Steps columns = offsets_on_screen(cx, static_cast<long long>(rx), width_);
        for (long long dx = columns.first; dx <= columns.last; ++dx) {
            const double t = static_cast<double>(dx) / rx;
            quad(static_cast<int>(dx), whole(ry * std::sqrt(larger(0.0, 1 - t * t))));
        }
        const Steps rows = offsets_on_screen(cy, static_cast<long long>(ry), height_);
        if (ry > 0)
            for (long long dy = rows.first; dy <= rows.last; ++dy) {
                const double t = static_cast<double>(dy) / ry;
                quad(whole(rx * std::sqrt(larger(0.0, 1 - t * t))), static_cast<int>(dy));
            }
    }
    finish_draw({cx, cy}, c);
}

}  // namespace gz
