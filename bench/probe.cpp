// Watches one pixel of a named X window, presses keys and closes the window,
// for the window benchmark and the window tests.
//   probe wait NAME X Y RRGGBB TIMEOUT_MS
//       waits until the pixel has that colour; prints the CLOCK_MONOTONIC time (s)
//   probe key NAME KEYSYM X Y RRGGBB TIMEOUT_MS
//       presses and releases the key through XTEST, waits for the colour;
//       prints the CLOCK_MONOTONIC time of the press and the milliseconds to the colour
//   probe watch NAME X Y MS
//       looks at the pixel every half millisecond for MS milliseconds; prints
//       the CLOCK_MONOTONIC time (s) and colour of the first look and of each change
//   probe close NAME
//       asks the window to close as a window manager's close button does
//       (WM_DELETE_WINDOW); prints the CLOCK_MONOTONIC time it was sent
//   probe saver
//       prints the screen saver's state: on, off or disabled
//   probe pointer
//       prints the pointer's image: shown (some pixel not transparent) or hidden
// Exit status 1 when the time runs out or there is no such window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern "C" int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

namespace {

double now_s() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

Window find(Display* d, Window w, const char* name) {
    char* n = nullptr;
    if (XFetchName(d, w, &n) && n) {
        const bool match = std::strcmp(n, name) == 0;
        XFree(n);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &kids, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = find(d, kids[i], name);
        if (kids) XFree(kids);
    }
    return found;
}

// The pixel's colour, or -1.
long pixel_at(Display* d, Window w, int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return -1;
    const long p = static_cast<long>(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
}

bool pixel_is(Display* d, const char* name, int x, int y, unsigned long rgb) {
    const Window w = find(d, DefaultRootWindow(d), name);
    return w && pixel_at(d, w, x, y) == static_cast<long>(rgb);
}

bool wait_for(Display* d, const char* name, int x, int y, unsigned long rgb, double deadline) {
    while (now_s() < deadline) {
        if (pixel_is(d, name, x, y, rgb)) return true;
        const timespec pause{0, 500'000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

int command(Display* d, int argc, char** argv);

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_errors);
    const int status = command(d, argc, argv);
    XCloseDisplay(d);
    return status;
}

int command(Display* d, int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "wait" && argc == 7) {
        const double deadline = now_s() + std::atof(argv[6]) / 1000;
        if (!wait_for(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::strtoul(argv[5], nullptr, 16), deadline))
            return 1;
        std::printf("%.6f\n", now_s());
        return 0;
    }
    if (cmd == "key" && argc == 8) {
        const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[3]));
        const double start = now_s();
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        XFlush(d);
        const double deadline = start + std::atof(argv[7]) / 1000;
        if (!wait_for(d, argv[2], std::atoi(argv[4]), std::atoi(argv[5]), std::strtoul(argv[6], nullptr, 16), deadline))
            return 1;
        std::printf("%.6f %.2f\n", start, (now_s() - start) * 1000);
        return 0;
    }
    if (cmd == "watch" && argc == 6) {
        const Window w = find(d, DefaultRootWindow(d), argv[2]);
        if (!w) return 1;
        const double end = now_s() + std::atof(argv[5]) / 1000;
        long last = -2;
        for (double t = now_s(); t < end; t = now_s()) {
            const long p = pixel_at(d, w, std::atoi(argv[3]), std::atoi(argv[4]));
            if (p != last) std::printf("%.6f %06lx\n", t, static_cast<unsigned long>(p));
            last = p;
            const timespec pause{0, 500'000};
            nanosleep(&pause, nullptr);
        }
        return 0;
    }
    if (cmd == "close" && argc == 3) {
        const Window w = find(d, DefaultRootWindow(d), argv[2]);
        if (!w) return 1;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
        std::printf("%.6f\n", now_s());
        return 0;
    }
    if (cmd == "saver" && argc == 2) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (!info || !XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) return 1;
        std::printf("%s\n", info->state == ScreenSaverOn ? "on" : info->state == ScreenSaverOff ? "off" : "disabled");
        XFree(info);
        return 0;
    }
    if (cmd == "pointer" && argc == 2) {
        XFixesCursorImage* img = XFixesGetCursorImage(d);
        if (!img) return 1;
        bool shown = false;
        for (int i = 0; i < img->width * img->height; ++i) shown = shown || (img->pixels[i] >> 24) != 0;
        std::printf("%s\n", shown ? "shown" : "hidden");
        XFree(img);
        return 0;
    }
    std::fprintf(stderr, "usage: probe wait NAME X Y RRGGBB MS | probe key NAME KEYSYM X Y RRGGBB MS"
                         " | probe watch NAME X Y MS | probe close NAME"
                         " | probe saver | probe pointer\n");
    return 2;
}
