// Pixels, lines, boxes and circles, clipped to the screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console.hpp"

namespace gz {

namespace {

// Vertical radius per unit of radius, so that circles look round on a 4:3 screen.
double aspect(int mode) { return mode == 7 ? 213.0 / 256.0 : 107.0 / 256.0; }

}  // namespace

void Console::put_pixel(int x, int y, int colour) {
    ++pending_pixels_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = static_cast<std::uint8_t>(colour);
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
    put_pixel(whole(x), whole(y), c);
    finish_draw({whole(x), whole(y)}, c);
}

void Console::draw_line(double x1, double y1, double x2, double y2) {
    draw_line(x1, y1, x2, y2, fg_);
}

void Console::draw_line(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    int x = whole(x1), y = whole(y1);
    const int xe = whole(x2), ye = whole(y2);
    const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
    const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put_pixel(x, y, c);
        if (x == xe && y == ye) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    finish_draw({xe, ye}, c);
}

void Console::draw_box(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int xa = std::min(whole(x1), whole(x2)), xb = std::max(whole(x1), whole(x2));
    const int ya = std::min(whole(y1), whole(y2)), yb = std::max(whole(y1), whole(y2));
    for (int x = std::max(xa, 0); x <= std::min(xb, width_ - 1); ++x) {
        put_pixel(x, ya, c);
        put_pixel(x, yb, c);
    }
    for (int y = std::max(ya, 0); y <= std::min(yb, height_ - 1); ++y) {
        put_pixel(xa, y, c);
        put_pixel(xb, y, c);
    }
    finish_draw({whole(x2), whole(y2)}, c);
}

void Console::fill_box(double x1, double y1, double x2, double y2, double colour) {
    busy();
    if (!graphics()) return;
    const int c = clamp_colour(whole(colour));
    const int xa = std::max(std::min(whole(x1), whole(x2)), 0);
    const int xb = std::min(std::max(whole(x1), whole(x2)), width_ - 1);
    const int ya = std::max(std::min(whole(y1), whole(y2)), 0);
    const int yb = std::min(std::max(whole(y1), whole(y2)), height_ - 1);
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) put_pixel(x, y, c);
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
    if (rx == 0) {
        put_pixel(cx, cy, c);
    } else {
        // Sampled by columns and by rows: together they leave no gap a fill can pass.
        for (int dx = 0; dx <= static_cast<int>(rx); ++dx) {
            const double t = dx / rx;
            quad(dx, whole(ry * std::sqrt(std::max(0.0, 1 - t * t))));
        }
        if (ry > 0)
            for (int dy = 0; dy <= static_cast<int>(ry); ++dy) {
                const double t = dy / ry;
                quad(whole(rx * std::sqrt(std::max(0.0, 1 - t * t))), dy);
            }
    }
    finish_draw({cx, cy}, c);
}

}  // namespace gz
