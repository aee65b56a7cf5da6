// The console's frame scaled into a window's pixel buffer on the CPU.
#include "realtime/scaler.hpp"

#include <algorithm>
#include <cstring>

namespace gz {

namespace {

// Blends two pixels channel by channel (weight of b out of 256); works for
// any order of four 8-bit channels.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // The channels go in pairs with a spare byte above each, and 255 * 256 still fits in 16 bits,
    // so no channel carries into its neighbour. With 100 in a, 200 in b and w 64 a channel becomes
    // (19200 + 12800) >> 8 = 125.
    const std::uint32_t v = 256 - w;
    const std::uint32_t odd = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t even = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return odd | even;
}

bool empty(const Area& a) { return a.w <= 0 || a.h <= 0; }

void fill(const Canvas& c, const Area& box, std::uint32_t colour) {
    // Clipping first lets callers pass boxes that are empty, negative in size or partly outside
    // the canvas.
    const Area b = box_intersection(box, Area{0, 0, c.w, c.h});
    for (int y = b.y; y < b.y + b.h; ++y) std::fill_n(c.pixels + static_cast<std::ptrdiff_t>(y) * c.pitch + b.x, b.w, colour);
}

}  // namespace

Area box_union(const Area& a, const Area& b) {
    // An empty box still has a corner, which would stretch the result if it were counted.
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Area box_intersection(const Area& a, const Area& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rows are compared whole and only differing ones are searched for columns. Changes at (3, 2) and
// (7, 5) give {3, 2, 5, 4}.
Area changed_box(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height || a.colours.size() != b.colours.size())
        return {0, 0, a.width, a.height};
    const std::size_t w = static_cast<std::size_t>(a.width);
    int y0 = -1, y1 = -1, x0 = a.width, x1 = -1;
    for (int y = 0; y < a.height; ++y) {
        const std::uint8_t* p = a.colours.data() + y * w;
        const std::uint8_t* q = b.colours.data() + y * w;
        if (std::memcmp(p, q, w) == 0) continue;
        if (y0 < 0) y0 = y;
        y1 = y;
        // Neither search needs a bound: memcmp has shown that this row holds a differing pixel,
        // and both stop there at the latest.
        int l = 0, r = a.width - 1;
        while (p[l] == q[l]) ++l;
        while (p[r] == q[r]) --r;
        x0 = std::min(x0, l);
        x1 = std::max(x1, r);
    }
    if (y0 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<Scaler::Tap> Scaler::taps(int source, int out) {
    // Source pixels copied k times make `big` pixels, which a linear filter
    // then samples at each output pixel's centre.
    const int k = whole_factor(source, out);
    const std::int64_t big = static_cast<std::int64_t>(source) * k;
    std::vector<Tap> t(static_cast<std::size_t>(std::max(out, 0)));
    for (int i = 0; i < out; ++i) {
        // u is the position in 1/256 of a big pixel, and the 128 moves it from pixel edges to
        // pixel centres. For source 4, out 6 and k 2, output 1 gets 3 * 8 * 256 / 12 - 128 = 384:
        // big pixel 1, weight 128, so half of source 0 and half of source 1.
        const std::int64_t u = std::max<std::int64_t>(0, (2 * i + 1) * big * 256 / (2 * out) - 128);
        const std::int64_t j = u >> 8;
        const int first = static_cast<int>(j / k);
        // The limit keeps the last output pixels from reading past the source. Weight 0 marks a
        // plain copy, which lets the drawing skip the blend.
        const int second = static_cast<int>(std::min(j + 1, big - 1) / k);
        t[static_cast<std::size_t>(i)] = {first, second, first == second ? 0u : static_cast<std::uint32_t>(u & 255)};
    }
    return t;
}

void Scaler::layout(int frame_w, int frame_h, int out_w, int out_h) {
    if (frame_w == frame_w_ && frame_h == frame_h_ && out_w == out_w_ && out_h == out_h_) return;
    frame_w_ = frame_w;
    frame_h_ = frame_h;
    out_w_ = out_w;
    out_h_ = out_h;
    picture_ = picture_area(out_w, out_h);
    // With no picture the tables are emptied too, so window_box and draw find nothing to do.
    if (frame_w <= 0 || frame_h <= 0 || empty(picture_)) {
        picture_ = {};
        columns_.clear();
        rows_.clear();
    } else {
        columns_ = taps(frame_w, picture_.w);
        rows_ = taps(frame_h, picture_.h);
    }
    // Buffers that follow the window's width give their memory back when it shrinks.
    for (auto& line : line_) {
        line.assign(columns_.size(), 0);
        line.shrink_to_fit();
    }
    columns_.shrink_to_fit();
    rows_.shrink_to_fit();
}

// Finds the output pixels that read any source pixel in the box, blended edges included. Testing
// `second` at the low end and `first` at the high end does this. If columns tap (0,0) (0,1) (1,1)
// (2,2) (2,3) (3,3), source column 1 gives outputs 1 and 2.
Area Scaler::window_box(const Area& source) const {
    if (empty(source) || empty(picture_)) return {};
    auto span = [](const std::vector<Tap>& t, int from, int to) {
        int lo = 0, hi = static_cast<int>(t.size()) - 1;
        while (lo <= hi && t[static_cast<std::size_t>(lo)].second < from) ++lo;
        while (hi >= lo && t[static_cast<std::size_t>(hi)].first >= to) --hi;
        return std::pair{lo, hi - lo + 1};
    };
    const auto [x, w] = span(columns_, source.x, source.x + source.w);
    const auto [y, h] = span(rows_, source.y, source.y + source.h);
    if (w <= 0 || h <= 0) return {};
    return {picture_.x + x, picture_.y + y, w, h};
}

// Fills only columns x0 to x1 of the slot's line, though the pointer returned is to the line's
// start. Whatever row the slot held is lost.
const std::uint32_t* Scaler::scaled_row(const Frame& frame, int row, int x0, int x1, int slot) {
    std::uint32_t* out = line_[slot].data();
    const std::uint8_t* src = frame.colours.data() + static_cast<std::size_t>(row) * frame.width;
    for (int x = x0; x < x1; ++x) {
        const Tap& t = columns_[static_cast<std::size_t>(x)];
        const std::uint32_t a = palette_[src[t.first] & 15];
        out[x] = t.weight ? blend(a, palette_[src[t.second] & 15], t.weight) : a;
    }
    line_row_[slot] = row;
    return out;
}

void Scaler::draw(const Frame& frame, const Canvas& canvas, const Area& box) {
    // The taps index the frame directly, so a frame of another size must wait for its own layout
    // call.
    if (frame.width != frame_w_ || frame.height != frame_h_) return;
    const Area b = box_intersection(box_intersection(box, picture_), Area{0, 0, canvas.w, canvas.h});
    if (empty(b)) return;
    const int x0 = b.x - picture_.x, x1 = x0 + b.w;
    line_row_[0] = line_row_[1] = -1;  // the lines hold another stretch of columns
    // Returns a row already scaled, or scales it into the slot that does not hold `keep`. That way
    // making the bottom row cannot overwrite the top one, and neighbouring output rows reuse the
    // same lines.
    auto line = [&](int row, int keep) {
        for (int s = 0; s < 2; ++s)
            if (line_row_[s] == row) return static_cast<const std::uint32_t*>(line_[s].data());
        return scaled_row(frame, row, x0, x1, line_row_[0] == keep ? 1 : 0);
    };
    for (int y = b.y; y < b.y + b.h; ++y) {
        const Tap& t = rows_[static_cast<std::size_t>(y - picture_.y)];
        // Offset to the picture's left edge, so that dest, top and bottom share one column index.
        std::uint32_t* dest = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch + picture_.x;
        const std::uint32_t* top = line(t.first, t.second);
        if (!t.weight) {
            std::memcpy(dest + x0, top + x0, static_cast<std::size_t>(b.w) * 4);
            continue;
        }
        const std::uint32_t* bottom = line(t.second, t.first);
        for (int x = x0; x < x1; ++x) dest[x] = blend(top[x], bottom[x], t.weight);
    }
}

void Scaler::draw_bars(const Canvas& c, std::uint32_t black) const {
    // The side bars span only the picture's height, since the top and bottom bars take the
    // corners. With an empty picture the second fill covers the whole canvas.
    const Area& p = picture_;
    fill(c, {0, 0, c.w, p.y}, black);
    fill(c, {0, p.y + p.h, c.w, c.h - p.y - p.h}, black);
    fill(c, {0, p.y, p.x, p.h}, black);
    fill(c, {p.x + p.w, p.y, c.w - p.x - p.w, p.h}, black);
}

}  // namespace gz
