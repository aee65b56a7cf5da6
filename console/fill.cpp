// The fill of picture strings, one run of a row at a time: each run is
// extended left and right to the border, painted, and the rows above and
// below it are searched for runs not yet reached.
#include "console/fill.hpp"

#include "console/console.hpp"

namespace gz {

long flood_fill(Console& con, std::vector<std::uint8_t>& seen, int x, int y, int paint, int border) {
    const int w = con.width(), h = con.height();
    if (x < 0 || y < 0 || x >= w || y >= h || con.pixel(x, y) == border) return 0;
    seen.assign(static_cast<std::size_t>(w) * h, 0);
    // Read straight from the screen: painting never moves it.
    const std::uint8_t* screen = con.pixels().data();
    auto open = [&](int px, int py) {
        const std::size_t i = static_cast<std::size_t>(py) * w + px;
        return !seen[i] && screen[i] != border;
    };
    struct Seed {
        int x, y;
    };
    std::vector<Seed> todo{{x, y}};
    long count = 0;
    while (!todo.empty()) {
        const Seed s = todo.back();
        todo.pop_back();
        if (!open(s.x, s.y)) continue;
        int left = s.x, right = s.x;
        while (left > 0 && open(left - 1, s.y)) --left;
        while (right < w - 1 && open(right + 1, s.y)) ++right;
        std::uint8_t* row = &seen[static_cast<std::size_t>(s.y) * w];
        for (int px = left; px <= right; ++px) {
            row[px] = 1;
            con.put_pixel(px, s.y, paint);
        }
        count += right - left + 1;
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            // One seed for each run of open pixels that touches this run.
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                if (o && !in_run) todo.push_back({px, ny});
                in_run = o;
            }
        }
    }
    return count;
}

}  // namespace gz
