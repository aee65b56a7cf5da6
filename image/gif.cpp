// Animations of the console as GIF files through giflib.
#include "image/gif.hpp"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.hpp"
#include "console/palette.hpp"
#include "image/fit.hpp"

namespace gz {

namespace {

// Records the console as an animation of changed boxes, and writes, reads and compares such
// animations as GIFs. Animator's offer is called while the program runs and finish once at the
// end; both go through take, which compares the new picture with the last one recorded and keeps a
// canvas of what the viewer already sees. A frame's delay is known only when the next one comes,
// so it is filled in late. Reading gives back the same kind of boxes, so a file can be checked
// against the animation it was written from.
constexpr std::int64_t cs_ns = 10'000'000;
// A GIF stores a delay in 16 bits, in hundredths of a second.
constexpr int longest_delay_cs = 65535;
// Index of the colour map that stands for "unchanged": after the 16 colours.
constexpr int transparent = 16;
// Colour map sizes are powers of two, so 17 entries in use need a map of 32.
constexpr int map_size = 32;

// The rows (or columns) of the enlarged picture that show frame rows (or
// columns) first to last.
std::pair<int, int> enlarged_span(const std::vector<int>& source, int first, int last) {
    // The source list never decreases, so both ends can be found by binary search. With 200 rows
    // on 240 it begins 0, 0, 1, 2, and frame rows 0 to 1 give output rows 0 to 2.
    const auto lo = std::lower_bound(source.begin(), source.end(), first);
    const auto hi = std::upper_bound(source.begin(), source.end(), last);
    return {static_cast<int>(lo - source.begin()), static_cast<int>(hi - source.begin()) - 1};
}

// Draws a box over the canvas as a viewer would, leaving pixels marked unchanged as they were. The
// box must lie inside the canvas, since nothing is clipped here.
void paint(Frame& canvas, const GifBox& box) {
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const std::uint8_t c = box.colours[static_cast<std::size_t>(y) * box.width + x];
            if (c != GifBox::unchanged)
                canvas.colours[static_cast<std::size_t>(box.y + y) * canvas.width + box.x + x] = c;
        }
}

// GifErrorString gives null for a code it does not know, hence the number as a fallback.
std::string gif_error(const std::string& path, int code) {
    const char* text = GifErrorString(code);
    return path + ": " + (text ? text : "GIF error " + std::to_string(code));
}

}  // namespace

void Animator::offer(const Console& con) {
    const std::int64_t at = con.clock().now_ns();
    // The first call takes a frame whatever the clock says. Later ones need both a new time slot
    // and a new revision, so most calls can end before any pixels are compared.
    if (started_ && (at < next_ns_ || con.revision() == seen_revision_)) return;
    // Times are rounded down to a slot: with 20 ms slots, a change seen at 53 ms is dated 40 ms
    // and the next look comes from 60 ms on.
    take(con, at / frame_ns * frame_ns);
}

// Records a last change that offer had passed over, then holds the final picture for hold_ns. With
// nothing recorded yet it takes a frame at slot 0, so there is a box to give the delay to. The
// result is moved out, so the recording cannot go on afterwards.
Animation Animator::finish(const Console& con, std::int64_t hold_ns) {
    const std::int64_t at = con.clock().now_ns();
    if (!started_ || con.revision() != seen_revision_)
        take(con, started_ ? std::max(at / frame_ns * frame_ns, last_slot_ + frame_ns) : 0);
    // The last slot may lie ahead of the clock: after a frame at 40 ms, a change at 53 ms is put
    // at 60 ms, and the hold counts from there.
    set_last_delay(std::max(at, last_slot_) + hold_ns);
    return std::move(out_);
}

// A frame of what the console shows, unless it shows what the last one did
// (then the next look is in the next 20 ms):
// the box of frame pixels that changed, enlarged, its pixels that the
// enlarged picture already shows marked unchanged.
void Animator::take(const Console& con, std::int64_t slot_ns) {
    // Noted before the comparison, so a revision that changed no pixel is not examined again.
    seen_revision_ = con.revision();
    make_frame(con, shown_);
    // The box starts as the whole frame and stays so when the width differs from the last
    // picture's, where the pixels cannot be matched one to one.
    int x1 = 0, y1 = 0, x2 = shown_.width - 1, y2 = shown_.height - 1;
    if (shown_.width == source_.width) {
        // An inside-out box, which the first differing row turns into a real one. If x2 is still
        // negative after the loop, no row differed.
        x1 = shown_.width, y1 = shown_.height, x2 = -1, y2 = -1;
        for (int y = 0; y < shown_.height; ++y) {
            const auto row = static_cast<std::ptrdiff_t>(y) * shown_.width;
            const auto a = shown_.colours.begin() + row, b = source_.colours.begin() + row;
            if (std::equal(a, a + shown_.width, b)) continue;
            // The row is known to differ, so the scan from the right stops without a bounds check.
            const auto first = std::mismatch(a, a + shown_.width, b).first;
            int last = shown_.width - 1;
            while (a[last] == b[last]) --last;
            x1 = std::min(x1, static_cast<int>(first - a));
            x2 = std::max(x2, last);
            y1 = std::min(y1, y);
            y2 = y;
        }
        if (x2 < 0) {
            // The last frame's slot is left alone, so its delay goes on growing until a picture
            // really differs.
            next_ns_ = slot_ns + frame_ns;  // one look in each 20 ms
            return;
        }
    }
    // From here source_ is the new picture, and the next call compares against it.
    std::swap(shown_, source_);
    // One size for every frame, whatever the mode: 320-pixel modes are shown
    // twice as wide when not in the window's shape.
    const Point size = shape_ ? enlarged_size(source_, scale_, shape_) : Point{640 * scale_, 200 * scale_};
    // The marker must not be a colour number: it then matches no pixel, and the first frame is
    // drawn in full.
    if (!started_)
        canvas_ = Frame{size.x, size.y,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * size.y, GifBox::unchanged)};
    const std::vector<int> from_x = source_of(source_.width, size.x), from_y = source_of(source_.height, size.y);
    const auto [bx1, bx2] = enlarged_span(from_x, x1, x2);
    const auto [by1, by2] = enlarged_span(from_y, y1, y2);
    GifBox box{bx1, by1, bx2 - bx1 + 1, by2 - by1 + 1, {}, 0};
    box.colours.resize(static_cast<std::size_t>(box.width) * box.height);
    std::uint8_t* out = box.colours.data();
    for (int y = by1; y <= by2; ++y) {
        std::uint8_t* was = canvas_.colours.data() + static_cast<std::size_t>(y) * size.x;
        if (y > by1 && from_y[y] == from_y[y - 1]) {
            // The same frame row as the one above, on the canvas and in the box.
            std::copy(was - size.x + bx1, was - size.x + bx2 + 1, was + bx1);
            out = std::copy(out - box.width, out, out);
            continue;
        }
        const std::uint8_t* from = source_.colours.data() + static_cast<std::size_t>(from_y[y]) * source_.width;
        for (int x = bx1; x <= bx2; ++x) {
            // The canvas is read and then updated for each pixel. Where it already holds colour 4
            // and the new pixel is 4, the box gets the marker.
            const std::uint8_t c = from[from_x[x]] & 15;
            *out++ = c == was[x] ? GifBox::unchanged : c;
            was[x] = c;
        }
    }
    // This has to come before the new box is added, because it writes to the last box and measures
    // from the last slot.
    if (started_) set_last_delay(slot_ns);
    started_ = true;
    out_.width = size.x;
    out_.height = size.y;
    out_.boxes.push_back(std::move(box));
    last_slot_ = slot_ns;
    next_ns_ = slot_ns + frame_ns;
}

// The last frame shows until `until_ns`; past a GIF's longest delay, frames
// that change nothing carry the rest.
void Animator::set_last_delay(std::int64_t until_ns) {
    // A delay is never under 2 hundredths. 700 s is 70000 hundredths, so the frame gets 65535 and
    // an added one-pixel box that changes nothing gets the other 4465.
    std::int64_t left = std::max<std::int64_t>(2, (until_ns - last_slot_) / cs_ns);
    for (;;) {
        const int d = static_cast<int>(std::min<std::int64_t>(left, longest_delay_cs));
        out_.boxes.back().delay_cs = d;
        left -= d;
        if (left <= 0) break;
        out_.boxes.push_back(GifBox{0, 0, 1, 1, {GifBox::unchanged}, 0});
    }
    last_slot_ = until_ns;
}

bool write_gif(const std::string& path, const Animation& a, std::string& error) {
    int code = 0;
    // Made as any file is (giflib's own would be readable by its owner alone).
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Once this succeeds the descriptor belongs to giflib and is closed along with the GIF; until
    // then it is closed here.
    GifFileType* gif = EGifOpenFileHandle(fd, &code);
    if (!gif) {
        close(fd);
        std::remove(path.c_str());
        error = gif_error(path, code);
        return false;
    }
    // The delays, transparency and looping are GIF89a extensions, and the version is part of the
    // header, so it is set before the screen description is written.
    EGifSetGifVersion(gif, true);
    GifColorType colours[map_size] = {};
    for (int i = 0; i < 16; ++i)
        colours[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};
    ColorMapObject* map = GifMakeMapObject(map_size, colours);
    bool ok = map && EGifPutScreenDesc(gif, a.width, a.height, 8, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one can go whether or not the call worked.
    GifFreeMapObject(map);
    // Played again and again.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType forever[] = {1, 0, 0};
    // Each step runs only if those before it succeeded, so the error read at the end belongs to
    // the first failure.
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK && EGifPutExtensionBlock(gif, 3, forever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> row;
    for (const GifBox& box : a.boxes) {
        if (!ok) break;
        // Each frame stays on screen under the next. Transparent pixels depend on this, since they
        // show what was drawn before.
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, box.delay_cs, transparent};
        GifByteType ext[4];
        const std::size_t n = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, box.x, box.y, box.width, box.height, false, nullptr) == GIF_OK;
        row.resize(static_cast<std::size_t>(box.width));
        for (int y = 0; ok && y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                const std::uint8_t c = box.colours[static_cast<std::size_t>(y) * box.width + x];
                row[x] = c == GifBox::unchanged ? transparent : c;
            }
            ok = EGifPutLine(gif, row.data(), box.width) == GIF_OK;
        }
    }
    // Read before closing, which frees the structure.
    if (!ok) code = gif->Error;
    int close_code = 0;
    // Closing writes the trailer and can fail too, but it does not replace an earlier error.
    if (EGifCloseFile(gif, &close_code) != GIF_OK && ok) {
        ok = false;
        code = close_code;
    }
    if (!ok) {
        error = gif_error(path, code);
        // A failed write leaves no partial file behind.
        std::remove(path.c_str());
    }
    return ok;
}

bool read_gif(const std::string& path, Animation& a, std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        error = gif_error(path, code);
        return false;
    }
    bool ok = DGifSlurp(gif) == GIF_OK;
    if (!ok) error = gif_error(path, gif->Error);
    a = Animation{gif->SWidth, gif->SHeight, {}};
    for (int i = 0; ok && i < gif->ImageCount; ++i) {
        const SavedImage& s = gif->SavedImages[i];
        const GifImageDesc& d = s.ImageDesc;
        // These values stand for a frame without a control block, where the call below leaves them
        // as they are.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // Boxes can only describe drawing over the earlier picture inside the screen, so other
        // disposal modes and frames reaching past the edge are refused.
        if (!map || (gcb.DisposalMode != DISPOSAL_UNSPECIFIED && gcb.DisposalMode != DISPOSE_DO_NOT) ||
            d.Left < 0 || d.Top < 0 || d.Left + d.Width > a.width || d.Top + d.Height > a.height) {
            error = path + ": frame " + std::to_string(i + 1) + " is not drawn the way this reader follows";
            ok = false;
            break;
        }
        GifBox box{d.Left, d.Top, d.Width, d.Height, {}, gcb.DelayTime};
        box.colours.reserve(static_cast<std::size_t>(d.Width) * d.Height);
        for (long p = 0; ok && p < static_cast<long>(d.Width) * d.Height; ++p) {
            const int index = s.RasterBits[p];
            // Tested before the colour is looked up, because the transparent entry of the map need
            // not be a console colour.
            if (index == gcb.TransparentColor) {
                box.colours.push_back(GifBox::unchanged);
                continue;
            }
            const GifColorType& c = map->Colors[index < map->ColorCount ? index : 0];
            const std::uint32_t rgb = static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
            // Colours are matched by exact RGB value and not by index, so a file whose map is in
            // another order still reads as the right colours.
            const auto at = std::find(palette.begin(), palette.end(), rgb);
            if (at == palette.end()) {
                error = path + ": frame " + std::to_string(i + 1) + " has a colour the console does not show";
                ok = false;
            }
            box.colours.push_back(static_cast<std::uint8_t>(at - palette.begin()));
        }
        a.boxes.push_back(std::move(box));
    }
    DGifCloseFile(gif, &code);
    return ok;
}

// Compares what a viewer would see after each frame, not the boxes themselves, so two animations
// may cut their changes differently and still match. The number of frames and each delay must
// agree.
bool same_pictures(const Animation& a, const Animation& b, std::string& difference) {
    if (a.width != b.width || a.height != b.height) {
        difference = "the pictures are of different sizes";
        return false;
    }
    if (a.boxes.size() != b.boxes.size()) {
        difference = std::to_string(a.boxes.size()) + " frames, not " + std::to_string(b.boxes.size());
        return false;
    }
    // Both canvases start in colour 0, so a pixel never drawn in one matches a pixel drawn in
    // colour 0 in the other.
    Frame ca{a.width, a.height, std::vector<std::uint8_t>(static_cast<std::size_t>(a.width) * a.height, 0)};
    Frame cb = ca;
    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        paint(ca, a.boxes[i]);
        paint(cb, b.boxes[i]);
        if (ca.colours != cb.colours || a.boxes[i].delay_cs != b.boxes[i].delay_cs) {
            difference = "frame " + std::to_string(i + 1) + " differs";
            return false;
        }
    }
    return true;
}

}  // namespace gz
