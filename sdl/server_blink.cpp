// The text cursor's blink left to the X server (see server_blink.hpp). xcb
// and its SYNC module are looked up at run time, as Xlib is: the program
// links neither, and blinks by itself where they are missing.
#include "sdl/server_blink.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "realtime/cursor.hpp"
#include "realtime/steady_clock.hpp"
#include "sdl/x11.hpp"

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<xcb/sync.h>)
#include <xcb/sync.h>
#include <xcb/xcb.h>
// Defined only where SDL has its X11 driver and the SYNC header is found; otherwise the stubs at
// the end are compiled, and callers see a blink that never starts.
#define GIZZARD_SERVER_BLINK 1
#endif

namespace gz {

// Blink changes queued at a time: 20 s of them.
constexpr int halves_ahead = 75;

#if defined(GIZZARD_SERVER_BLINK)

namespace {

// Null when the library did not load or lacks the name, so one missing piece shows up later in
// complete() instead of failing here.
template <typename F>
F from(void* lib, const char* name) {
    return lib ? reinterpret_cast<F>(SDL_LoadFunction(lib, name)) : nullptr;
}

}  // namespace

// The table of functions looked up at run time. One static copy serves every ServerBlink, and
// nothing may be called through it until complete() has returned true.
struct ServerBlink::Api {
    Api() {
        // The handles are not kept and the libraries are never unloaded, because the pointers
        // taken from them stay in use until the program ends.
        void* xcb = SDL_LoadObject("libxcb.so.1");
        void* sync = SDL_LoadObject("libxcb-sync.so.1");
        connect = from<decltype(connect)>(xcb, "xcb_connect");
        disconnect = from<decltype(disconnect)>(xcb, "xcb_disconnect");
        has_error = from<decltype(has_error)>(xcb, "xcb_connection_has_error");
        flush = from<decltype(flush)>(xcb, "xcb_flush");
        generate_id = from<decltype(generate_id)>(xcb, "xcb_generate_id");
        get_setup = from<decltype(get_setup)>(xcb, "xcb_get_setup");
        extension_data = from<decltype(extension_data)>(xcb, "xcb_get_extension_data");
        create_pixmap = from<decltype(create_pixmap)>(xcb, "xcb_create_pixmap");
        create_gc = from<decltype(create_gc)>(xcb, "xcb_create_gc");
        put_image = from<decltype(put_image)>(xcb, "xcb_put_image");
        fill = from<decltype(fill)>(xcb, "xcb_poly_fill_rectangle");
        copy_area = from<decltype(copy_area)>(xcb, "xcb_copy_area");
        // This symbol is a data object, not a function: its address is what xcb takes as the key
        // for looking up the extension.
        sync_id = from<xcb_extension_t*>(sync, "xcb_sync_id");
        initialize = from<decltype(initialize)>(sync, "xcb_sync_initialize");
        initialize_reply = from<decltype(initialize_reply)>(sync, "xcb_sync_initialize_reply");
        list = from<decltype(list)>(sync, "xcb_sync_list_system_counters");
        list_reply = from<decltype(list_reply)>(sync, "xcb_sync_list_system_counters_reply");
        counters = from<decltype(counters)>(sync, "xcb_sync_list_system_counters_counters_iterator");
        next_counter = from<decltype(next_counter)>(sync, "xcb_sync_systemcounter_next");
        query = from<decltype(query)>(sync, "xcb_sync_query_counter");
        query_reply = from<decltype(query_reply)>(sync, "xcb_sync_query_counter_reply");
        await = from<decltype(await)>(sync, "xcb_sync_await");
        kill_client = x11::function<int (*)(Display*, XID)>("XKillClient");
        display_string = x11::function<char* (*)(Display*)>("XDisplayString");
        x_sync = x11::function<int (*)(Display*, int)>("XSync");
        set_error_handler = x11::function<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
    }
    // All or nothing: with a single pointer missing, open() gives up, so the other methods call
    // through the table without checking.
    bool complete() const {
        return connect && disconnect && has_error && flush && generate_id && get_setup && extension_data &&
               create_pixmap && create_gc && put_image && fill && copy_area && sync_id && initialize &&
               initialize_reply && list && list_reply && counters && next_counter && query && query_reply && await && kill_client && display_string && x_sync &&
               set_error_handler;
    }

    xcb_connection_t* (*connect)(const char*, int*);
    void (*disconnect)(xcb_connection_t*);
    int (*has_error)(xcb_connection_t*);
    int (*flush)(xcb_connection_t*);
    std::uint32_t (*generate_id)(xcb_connection_t*);
    const xcb_setup_t* (*get_setup)(xcb_connection_t*);
    const xcb_query_extension_reply_t* (*extension_data)(xcb_connection_t*, xcb_extension_t*);
    xcb_void_cookie_t (*create_pixmap)(xcb_connection_t*, std::uint8_t, xcb_pixmap_t, xcb_drawable_t, std::uint16_t,
                                       std::uint16_t);
    xcb_void_cookie_t (*create_gc)(xcb_connection_t*, xcb_gcontext_t, xcb_drawable_t, std::uint32_t, const void*);
    xcb_void_cookie_t (*put_image)(xcb_connection_t*, std::uint8_t, xcb_drawable_t, xcb_gcontext_t, std::uint16_t,
                                   std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                                   std::uint32_t, const std::uint8_t*);
    xcb_void_cookie_t (*fill)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, std::uint32_t,
                              const xcb_rectangle_t*);
    xcb_void_cookie_t (*copy_area)(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t, xcb_gcontext_t, std::int16_t,
                                   std::int16_t, std::int16_t, std::int16_t, std::uint16_t, std::uint16_t);
    xcb_extension_t* sync_id;
    xcb_sync_initialize_cookie_t (*initialize)(xcb_connection_t*, std::uint8_t, std::uint8_t);
    xcb_sync_initialize_reply_t* (*initialize_reply)(xcb_connection_t*, xcb_sync_initialize_cookie_t,
                                                     xcb_generic_error_t**);
    xcb_sync_list_system_counters_cookie_t (*list)(xcb_connection_t*);
    xcb_sync_list_system_counters_reply_t* (*list_reply)(xcb_connection_t*, xcb_sync_list_system_counters_cookie_t,
                                                         xcb_generic_error_t**);
    xcb_sync_systemcounter_iterator_t (*counters)(const xcb_sync_list_system_counters_reply_t*);
    void (*next_counter)(xcb_sync_systemcounter_iterator_t*);
    xcb_sync_query_counter_cookie_t (*query)(xcb_connection_t*, xcb_sync_counter_t);
    xcb_sync_query_counter_reply_t* (*query_reply)(xcb_connection_t*, xcb_sync_query_counter_cookie_t,
                                                   xcb_generic_error_t**);
    xcb_void_cookie_t (*await)(xcb_connection_t*, std::uint32_t, const xcb_sync_waitcondition_t*);
    int (*kill_client)(Display*, XID);
    char* (*display_string)(Display*);
    int (*x_sync)(Display*, int);
    XErrorHandler (*set_error_handler)(XErrorHandler);
};

// The client side of one xcb connection. It lasts for one run of blinking at most, since stop()
// has the server close it, and start() then makes another.
struct ServerBlink::Connection {
    xcb_connection_t* conn = nullptr;
    std::uint32_t gc = 0;  // a resource of the connection's, by which it is killed
};

// Returns null when a function is missing, the window is not an X window, its attributes cannot be
// read or the connection fails. The caller then has to blink the cursor itself.
std::unique_ptr<ServerBlink> ServerBlink::open(SDL_Window* window) {
    static const Api api;
    if (!api.complete()) return nullptr;
    Display* d = nullptr;
    Window w = 0;
    if (!x11::window_of(window, d, w)) return nullptr;
    XWindowAttributes a{};
    static const auto attributes = x11::function<int (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    if (!attributes || !attributes(d, w, &a)) return nullptr;
    std::unique_ptr<ServerBlink> b(new ServerBlink);
    b->api_ = &api;
    b->display_ = d;
    b->window_ = static_cast<std::uint32_t>(w);
    // The pixmap made in start() must have the window's depth, or the server would refuse to copy
    // from it into the window.
    b->depth_ = a.depth;
    if (!b->connect()) return nullptr;
    return b;
}

// stop() comes first because it needs the connection's gc to kill a queue still waiting in the
// server; disconnect() then closes a connection that was open but idle.
ServerBlink::~ServerBlink() {
    stop();
    disconnect();
}

// A connection of its own, whose requests may wait on the server's clock
// without holding up the window's. The first also finds the server's clock.
bool ServerBlink::connect() {
    const Api& x = *api_;
    c_ = std::make_unique<Connection>();
    // The display string of the window's own connection leads to the same server, where the
    // window's id is valid for this client too. xcb reports a failed connection through has_error,
    // not by a null pointer.
    c_->conn = x.connect(x.display_string(static_cast<Display*>(display_)), nullptr);
    xcb_connection_t* c = c_->conn;
    // put_image sends pixels as they lie in memory, so a server with the other byte order would
    // show wrong colours; the blink is refused there.
    const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    const xcb_query_extension_reply_t* ext = x.has_error(c) ? nullptr : x.extension_data(c, x.sync_id);
    if (!ext || !ext->present ||
        x.get_setup(c)->image_byte_order != (little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST)) {
        disconnect();
        return false;
    }
    // SYNC requires this exchange before its other requests. Only its having taken place matters:
    // the reply is freed unread, and freeing null is harmless.
    std::free(x.initialize_reply(c, x.initialize(c, 3, 1), nullptr));
    // Zero means the clock has not been found yet. A later connection skips this block and keeps
    // the counter and the offset measured the first time.
    if (servertime_ == 0) {
        if (xcb_sync_list_system_counters_reply_t* r = x.list_reply(c, x.list(c), nullptr)) {
            for (xcb_sync_systemcounter_iterator_t it = x.counters(r); it.rem > 0; x.next_counter(&it)) {
                // The name follows the counter's 14 bytes on the wire, where
                // xcb's own accessor looks past the struct's padding.
                const char* name = reinterpret_cast<const char*>(it.data) + 14;
                if (it.data->name_len == 10 && std::memcmp(name, "SERVERTIME", 10) == 0)
                    servertime_ = it.data->counter;
            }
            std::free(r);
        }
        // The server's reading is taken to belong to the middle of the round trip. With before at
        // 5,000 ms, after at 5,002 ms and a counter of 90,000, the offset is 90,000 - 5,001 =
        // 84,999 ms.
        const std::int64_t before = steady_now_ns();
        xcb_sync_query_counter_reply_t* q = servertime_ ? x.query_reply(c, x.query(c, servertime_), nullptr) : nullptr;
        const std::int64_t after = steady_now_ns();
        if (!q) {
            servertime_ = 0;
            disconnect();
            return false;
        }
        // The counter comes as two 32-bit halves; hi passes through an unsigned type so that its
        // sign cannot spread. For example, hi 1 and lo 5 give 4,294,967,301.
        const std::int64_t server_ms =
            static_cast<std::int64_t>((std::uint64_t{static_cast<std::uint32_t>(q->counter_value.hi)} << 32) |
                                      q->counter_value.lo);
        offset_ms_ = server_ms - (before + after) / 2 / 1'000'000;
        std::free(q);
    }
    c_->gc = x.generate_id(c);
    const std::uint32_t no_exposures[] = {0};
    // Without this setting each copy from the pixmap would send back an event, and nothing reads
    // events on this connection.
    x.create_gc(c, c_->gc, window_, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
    return !x.has_error(c);
}

// May be called at any time, even twice. A connection in error must still be handed back to xcb to
// be freed, and closing it makes the server drop its pixmap and graphics contexts.
void ServerBlink::disconnect() {
    if (c_ && c_->conn) api_->disconnect(c_->conn);
    c_.reset();
}

// Queues the coming changes in the server and returns the time of the last one, or real_ns when
// nothing was queued. The pitch counts pixels, not bytes, and lit is a pixel value already in the
// window's format.
std::int64_t ServerBlink::start(const Area& box, std::uint32_t lit, const std::uint32_t* unlit, int pitch,
                                std::int64_t real_ns) {
    if (running_) stop();
    if (box.w <= 0 || box.h <= 0 || box.w > 4096 || box.h > 4096) return real_ns;
    // After a stop() there is no connection, so one is made here; one that broke while idle is
    // dropped, and the next call tries afresh.
    if ((!c_ && !connect()) || api_->has_error(c_->conn)) {
        disconnect();
        return real_ns;
    }
    const Api& x = *api_;
    xcb_connection_t* c = c_->conn;
    const auto w = static_cast<std::uint16_t>(box.w), h = static_cast<std::uint16_t>(box.h);
    // The rows are packed without the surface's pitch, as the image request expects. A box of 16 x
    // 4 gives 64 pixels, or 256 bytes.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    for (int y = 0; y < box.h; ++y)
        std::memcpy(&rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.w)],
                    unlit + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(box.w) * 4);
    // The server keeps its own copy of the cells without the cursor, so later changes to the
    // caller's pixels do not affect the blink.
    const xcb_pixmap_t under = x.generate_id(c);
    x.create_pixmap(c, static_cast<std::uint8_t>(depth_), under, window_, w, h);
    x.put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, under, c_->gc, w, h, 0, 0, 0, static_cast<std::uint8_t>(depth_),
                static_cast<std::uint32_t>(rows.size() * 4), reinterpret_cast<const std::uint8_t*>(rows.data()));
    const std::uint32_t fill_with[] = {lit};
    const xcb_gcontext_t paint = x.generate_id(c);
    x.create_gc(c, paint, window_, XCB_GC_FOREGROUND, fill_with);
    const xcb_rectangle_t rect{static_cast<std::int16_t>(box.x), static_cast<std::int16_t>(box.y), w, h};
    // The first boundary strictly after real_ns. At 2.5 half periods it is 3, and at exactly 3 it
    // is 4, so the state already on screen is left alone until then.
    const std::int64_t first = real_ns / blink_half_period_ns + 1;
    for (std::int64_t half = first; half < first + halves_ahead; ++half) {
        // Rounded up to whole milliseconds, so that a change never comes early through rounding:
        // 1,200,000 ns becomes 2 ms, before the offset moves it to the server's clock.
        const std::int64_t at_ms = (half * blink_half_period_ns + 999'999) / 1'000'000 + offset_ms_;
        xcb_sync_waitcondition_t when{};
        when.trigger.counter = servertime_;
        when.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
        when.trigger.wait_value.hi = static_cast<std::int32_t>(at_ms >> 32);
        when.trigger.wait_value.lo = static_cast<std::uint32_t>(at_ms);
        // Met once the counter is at or past the value, so a time that has already gone by lets
        // the queue run on instead of blocking it.
        when.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
        when.event_threshold = {INT32_MAX, UINT32_MAX};  // no event when it is met
        // The server holds back all later requests of this connection until the time comes; each
        // drawing request therefore has to follow its own wait.
        x.await(c, 1, &when);
        // Even halves are lit and odd ones unlit, counted from real time zero. Starting at 2.5
        // half periods, change 3 restores the bare cells and change 4 paints the cursor.
        if (half % 2 == 0)
            x.fill(c, window_, paint, 1, &rect);
        else
            x.copy_area(c, under, window_, c_->gc, 0, 0, rect.x, rect.y, w, h);
    }
    // Until the flush the requests may still sit in the client's buffer. On failure the connection
    // is closed, and real_ns tells the caller that the blink remains its own task.
    if (x.flush(c) <= 0) {
        disconnect();
        return real_ns;
    }
    running_ = true;
    // With first at 3, the 75 changes run from 3 to 77, and the returned time is that of change
    // 77. The caller needs a new start by then for the blink to go on.
    return (first + halves_ahead - 1) * blink_half_period_ns;
}

// Must run before anything else draws over the cursor's cells, or a queued change could paint over
// the new picture. It does nothing when no queue is running.
void ServerBlink::stop() {
    if (!running_) return;
    running_ = false;
    // Closed at once, with its queue, before the window's next requests. The
    // kill is seen through before the connection is let go, for the server
    // would otherwise notice it gone first; and it must not fail the window.
    Display* d = static_cast<Display*>(display_);
    // The handler belongs to the whole process, so the previous one is put back once the kill has
    // been answered. The quiet one covers the error the server sends if the gc no longer exists.
    const auto before = api_->set_error_handler([](Display*, XErrorEvent*) { return 0; });
    api_->kill_client(d, c_->gc);
    // Waits until the server has handled the kill, so any error arrives while the quiet handler is
    // in place. The 0 keeps the window's pending events for SDL.
    api_->x_sync(d, 0);
    api_->set_error_handler(before);
    disconnect();
}

#else

// Empty but complete types, so that the owning pointer to the connection can be destroyed in this
// build as well.
struct ServerBlink::Api {};
struct ServerBlink::Connection {};

std::unique_ptr<ServerBlink> ServerBlink::open(SDL_Window*) { return nullptr; }
ServerBlink::~ServerBlink() = default;
bool ServerBlink::connect() { return false; }
void ServerBlink::disconnect() {}
// Returning real_ns unchanged is the same answer as a failed start, so callers need no separate
// case for this build.
std::int64_t ServerBlink::start(const Area&, std::uint32_t, const std::uint32_t*, int, std::int64_t real_ns) {
    return real_ns;
}
void ServerBlink::stop() {}

#endif

}  // namespace gz
