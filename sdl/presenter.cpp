// The window and what it shows. The picture is scaled on the CPU into the
// window's surface (on X an image in shared memory) and only the boxes that
// changed since the last frame are drawn and sent. Where SDL cannot give a
// window direct pixels (Wayland, or when acceleration is asked for), it backs
// the same surface with a renderer of its own choice.
#include "sdl/presenter.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstdio>
#include <cstring>

#include "console/palette.hpp"
#include "realtime/geometry.hpp"
#include "sdl/window_icon.hpp"
#include "sdl/x11.hpp"

namespace gz {

namespace {

// A video driver that shows something: SDL would otherwise settle for its
// offscreen driver when there is no display, and the window would be invisible.
bool init_video(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without these there is no compositor to reach, and asking prints noise.
        if (name == "wayland" && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("WAYLAND_SOCKET") &&
            !SDL_getenv("XDG_RUNTIME_DIR")) {
            reasons += (reasons.empty() ? "" : ", ") + name + " not available";
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reasons += (reasons.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    error = reasons.empty() ? "no video driver" : reasons;
    return false;
}

// Where the X connection was looked for, to go with SDL's reason.
std::string display_setting() {
    const char* d = SDL_getenv("DISPLAY");
    if (!d) return "DISPLAY is not set";
    if (!*d) return "DISPLAY is empty";
    return std::string("DISPLAY is '") + d + "'";
}

bool on_x11() { return std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0; }

// Fills `box` of the canvas with one pixel value.
void fill(const Canvas& c, const Area& box, std::uint32_t pixel) {
    for (int y = box.y; y < box.y + box.h; ++y)
        std::fill_n(c.pixels + static_cast<std::ptrdiff_t>(y) * c.pitch + box.x, box.w, pixel);
}

// The size the X server gives the window. After a full-screen switch that no
// window manager carried out, SDL believes in a size the window does not have.
bool x11_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static const auto get_geometry = x11::function<GetGeometry>("XGetGeometry");
    Display* d = nullptr;
    Window xw = 0;
    if (!get_geometry || !x11::window_of(window, d, xw)) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned uw = 0, uh = 0, border = 0, depth = 0;
    if (!get_geometry(d, xw, &root, &x, &y, &uw, &uh, &border, &depth)) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

// Whether a window manager runs: one that follows the desktop conventions
// names its own window on the root window.
bool x11_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    static const auto intern = x11::function<InternAtom>("XInternAtom");
    static const auto get = x11::function<GetProperty>("XGetWindowProperty");
    static const auto release = x11::function<Free>("XFree");
    Display* d = nullptr;
    Window xw = 0;
    if (!intern || !get || !release || !x11::window_of(window, d, xw)) return true;  // no way to tell: ask
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) release(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

// SDL sends the window's surface from shared memory and then waits for the X
// server to have read it (a round trip per picture). A few cells are sent
// here instead as a plain image request, copied out at once: nothing to wait
// for, and one write.
struct Presenter::XPut {
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
    using CreateGC = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
    using FreeGC = int (*)(Display*, GC);
    using InitImage = int (*)(XImage*);
    using PutImage = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    using Flush = int (*)(Display*);

    static std::unique_ptr<XPut> open(SDL_Window* window) {
        static const auto attributes = x11::function<GetAttributes>("XGetWindowAttributes");
        static const auto create_gc = x11::function<CreateGC>("XCreateGC");
        auto x = std::make_unique<XPut>();
        XWindowAttributes a{};
        if (!attributes || !create_gc || !x->free_gc || !x->init || !x->put || !x->flush ||
            !x11::window_of(window, x->display, x->window) || !attributes(x->display, x->window, &a) || !a.visual)
            return nullptr;
        x->depth = a.depth;
        x->red = a.visual->red_mask;
        x->green = a.visual->green_mask;
        x->blue = a.visual->blue_mask;
        x->gc = create_gc(x->display, x->window, 0, nullptr);
        return x->gc ? std::move(x) : nullptr;
    }
    ~XPut() {
        if (gc) free_gc(display, gc);
    }

    bool send(SDL_Surface* s, const SDL_Rect* rects, int count) {
        if (s->format->BytesPerPixel != 4) return false;
        XImage image{};
        image.width = s->w;
        image.height = s->h;
        image.format = ZPixmap;
        image.data = static_cast<char*>(s->pixels);
        image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 32;
        image.depth = depth;
        image.bytes_per_line = s->pitch;
        image.bits_per_pixel = 32;
        image.red_mask = red;
        image.green_mask = green;
        image.blue_mask = blue;
        if (!init(&image)) return false;
        for (int i = 0; i < count; ++i) {
            const SDL_Rect& r = rects[i];
            put(display, window, gc, &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        }
        flush(display);
        return true;
    }

    const FreeGC free_gc = x11::function<FreeGC>("XFreeGC");
    const InitImage init = x11::function<InitImage>("XInitImage");
    const PutImage put = x11::function<PutImage>("XPutImage");
    const Flush flush = x11::function<Flush>("XFlush");
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int depth = 0;
    unsigned long red = 0, green = 0, blue = 0;
#else
    static std::unique_ptr<XPut> open(SDL_Window*) { return nullptr; }
    bool send(SDL_Surface*, const SDL_Rect*, int) { return false; }
#endif
};

// What send_small takes at most, in window pixels: a few cells at any scale.
constexpr long small_pixels = 128 * 128;

std::unique_ptr<Presenter> Presenter::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!init_video(error)) {
        error += " (" + display_setting() + ")";
        return nullptr;
    }
    // On X the surface is then an image in shared memory that SDL sends as
    // it is; elsewhere SDL decides how to back it.
    if (on_x11()) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    std::unique_ptr<Presenter> p(new Presenter);
    SDL_Rect usable{0, 0, 960, 720};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int k = options.scale > 0 ? options.scale : window_multiple(usable.w, usable.h);
    // The one place the window is made. It stays hidden until its first
    // picture. Where SDL will back its surface with a renderer, the window is
    // made fit for OpenGL at once, so that the renderer need not make it again.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const bool direct = on_x11() && !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE);
    if (!direct)
        p->window_ = SDL_CreateWindow("GIZZARD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * k, 240 * k,
                                      flags | SDL_WINDOW_OPENGL);
    if (!p->window_) {
        p->window_ = SDL_CreateWindow("GIZZARD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * k, 240 * k,
                                      flags);
        p->direct_ = direct;
    }
    if (!p->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    // Asked for now, where SDL may make its renderer (and a new window) for it.
    if (!SDL_GetWindowSurface(p->window_)) {
        error = SDL_GetError();
        return nullptr;
    }
    set_window_icon(p->window_);
    SDL_SetWindowMinimumSize(p->window_, 320, 240);
    p->pointer_for_mode();
    return p;
}

Presenter::~Presenter() {
    server_blink_.reset();
    xput_.reset();
    if (shadow_) SDL_FreeSurface(shadow_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Presenter::seen() const {
    return !mapped_ || !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void Presenter::pointer_for_mode() const {
    SDL_ShowCursor(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN ? SDL_DISABLE : SDL_ENABLE);
}

void Presenter::toggle_fullscreen() {
    invalidate();
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    // Full screen is the window manager's to grant: with none there is
    // nothing to ask, and asking would only stall the program.
    if (!full && on_x11() && !x11_window_manager(window_)) {
        if (!told_no_manager_) std::fprintf(stderr, "gizzard: full screen needs a window manager\n");
        told_no_manager_ = true;
        return;
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && !full && on_x11())
        full_check_until_ = SDL_GetTicks() + 300;
    pointer_for_mode();
    whole_ = true;
}

// Keeps full screen only if the window really took the screen's size soon
// after it was asked for; looked at between frames, never waited for.
void Presenter::settle() {
    if (full_check_until_ == 0) return;
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode);
    int w = 0, h = 0;
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) || !x11_size(window_, w, h) ||
        (w == mode.w && h == mode.h)) {
        full_check_until_ = 0;  // taken, or no way to tell: SDL's word for it
        return;
    }
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), full_check_until_)) return;
    full_check_until_ = 0;
    SDL_SetWindowFullscreen(window_, 0);
    pointer_for_mode();
    whole_ = true;
}

// The buffer to draw into, laid out for the window's real size.
bool Presenter::canvas(Canvas& out) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    if (s->format->format != format_) {
        format_ = s->format->format;
        std::array<std::uint32_t, 16> mapped{};
        const SDL_PixelFormat* f = s->format->BytesPerPixel == 4 ? s->format : nullptr;
        SDL_PixelFormat* argb = f ? nullptr : SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
        for (std::size_t i = 0; i < palette.size(); ++i)
            mapped[i] = SDL_MapRGB(f ? f : argb, static_cast<Uint8>(palette[i] >> 16),
                                   static_cast<Uint8>(palette[i] >> 8), static_cast<Uint8>(palette[i]));
        if (argb) SDL_FreeFormat(argb);
        scaler_.set_palette(mapped);
        whole_ = true;
    }
    SDL_Surface* target = s;
    if (s->format->BytesPerPixel != 4) {
        if (!shadow_ || shadow_->w != s->w || shadow_->h != s->h) {
            if (shadow_) SDL_FreeSurface(shadow_);
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!shadow_) return false;
        }
        target = shadow_;
    } else if (shadow_) {
        SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
    }
    if (s->w != surface_w_ || s->h != surface_h_) {
        surface_w_ = s->w;
        surface_h_ = s->h;
        whole_ = true;
    }
    if (whole_ && !x11_size(window_, real_w_, real_h_)) real_w_ = real_h_ = 0;
    const int w = real_w_ > 0 ? std::min(real_w_, s->w) : s->w;
    const int h = real_h_ > 0 ? std::min(real_h_, s->h) : s->h;
    out = {static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, w, h};
    const Area before = scaler_.picture();
    scaler_.layout(shown_.width, shown_.height, w, h);
    if (!(scaler_.picture() == before)) whole_ = true;
    return true;
}

void Presenter::show(const Frame& frame, const CursorState& cursor, std::uint32_t cursor_rgb) {
    if (!mapped_) {
        SDL_ShowWindow(window_);
        mapped_ = true;
        whole_ = true;
    }
    const Area changed = changed_box(frame, shown_);
    if (frame.width != shown_.width || frame.height != shown_.height) whole_ = true;
    shown_.width = frame.width;
    shown_.height = frame.height;
    shown_.colours = frame.colours;
    draw(changed, cursor, cursor_rgb);
}

void Presenter::present(const CursorState& cursor, std::uint32_t cursor_rgb) {
    if (mapped_) draw({}, cursor, cursor_rgb);
}

void Presenter::invalidate() {
    whole_ = true;
    if (server_blink_) server_blink_->stop();
    blink_box_ = {};
}

std::int64_t Presenter::blink(const CursorState& cursor, std::uint32_t cursor_rgb, std::int64_t real_ns) {
    Canvas c;
    if (!mapped_ || !direct_ || shadow_ || whole_ || !cursor.visible || !canvas(c)) return real_ns;
    if (!server_blink_) {
        if (tried_server_blink_) return real_ns;
        tried_server_blink_ = true;
        server_blink_ = ServerBlink::open(window_);
        if (!server_blink_) return real_ns;
    }
    const Area box = cursor_area(cursor, shown_.width, shown_.height, scaler_.picture());
    if (box.w <= 0 || box.x < 0 || box.y < 0 || box.x + box.w > c.w || box.y + box.h > c.h) return real_ns;
    // The picture under the cursor, drawn into the surface for the server to
    // copy, then the cursor again where it is lit now.
    scaler_.draw(shown_, c, box);
    const std::uint32_t lit = pixel_of(cursor_rgb);
    const std::int64_t until =
        server_blink_->start(box, lit, c.pixels + static_cast<std::ptrdiff_t>(box.y) * c.pitch + box.x, c.pitch,
                             real_ns);
    if (cursor_.visible && cursor_box_ == box) fill(c, box, lit);
    if (until > real_ns) blink_box_ = box;
    return until;
}

// Draws the picture where the frame's box changed, where the cursor was and
// where it is now, or everywhere when the window needs it, and sends only that.
void Presenter::draw(const Area& frame_box, const CursorState& cursor, std::uint32_t cursor_rgb) {
    Canvas c;
    if (!canvas(c)) return;
    const bool whole = whole_;
    const Area picture = scaler_.picture();
    const Area cursor_box = cursor_area(cursor, shown_.width, shown_.height, picture);
    Area boxes[4];
    int count = 0;
    // What the server blinked may be lit or not: it is drawn afresh.
    if (server_blink_ && server_blink_->running()) {
        server_blink_->stop();
        if (blink_box_.w > 0 && !whole_) boxes[count++] = blink_box_;
    }
    blink_box_ = {};
    if (whole_) {
        const std::uint32_t black = SDL_MapRGB(SDL_GetWindowSurface(window_)->format, 0, 0, 0);
        scaler_.draw_bars(c, shadow_ ? 0xFF000000u : black);
        boxes[count++] = {0, 0, c.w, c.h};
    } else {
        const Area changed = scaler_.window_box(frame_box);
        if (changed.w > 0) boxes[count++] = changed;
        if (!(cursor == cursor_ && cursor_rgb == cursor_rgb_)) {
            if (cursor_box_.w > 0) boxes[count++] = cursor_box_;
            if (cursor_box.w > 0) boxes[count++] = cursor_box;
        }
    }
    const std::uint32_t cursor_colour = pixel_of(cursor_rgb);
    SDL_Rect rects[4];
    for (int i = 0; i < count; ++i) {
        const Area& b = boxes[i];
        scaler_.draw(shown_, c, b);
        fill(c, box_intersection(b, cursor_box), cursor_colour);
        rects[i] = {b.x, b.y, b.w, b.h};
    }
    cursor_ = cursor;
    cursor_box_ = cursor_box;
    cursor_rgb_ = cursor_rgb;
    whole_ = false;
    if (count == 0) return;
    if (!whole && !shadow_ && send_small(rects, count)) return;
    if (shadow_) {
        for (int i = 0; i < count; ++i) {
            SDL_Rect r = rects[i];
            SDL_BlitSurface(shadow_, &rects[i], SDL_GetWindowSurface(window_), &r);
        }
    }
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
}

// 0xRRGGBB as a pixel of what is drawn into (the surface, or its shadow).
std::uint32_t Presenter::pixel_of(std::uint32_t rgb) const {
    const SDL_PixelFormat* f = shadow_ ? shadow_->format : SDL_GetWindowSurface(window_)->format;
    return SDL_MapRGB(f, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
}

bool Presenter::send_small(const SDL_Rect* rects, int count) {
    long pixels = 0;
    for (int i = 0; i < count; ++i) pixels += long{rects[i].w} * rects[i].h;
    if (pixels > small_pixels || !direct_) return false;
    if (!xput_) {
        if (tried_xput_) return false;
        tried_xput_ = true;
        xput_ = XPut::open(window_);
        if (!xput_) return false;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    return s && xput_->send(s, rects, count);
}

}  // namespace gz
