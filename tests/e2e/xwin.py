"""Driving GIZZARD in a real X window, for the window, desktop, hostile and
tunes tests and the window benchmark: the program under test and its start,
finding the window, screenshots (import), key presses (xdotool), what the
screens show, and memory. Every wait is bounded; only the processes started
here are stopped."""

import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import keyscript

BLACK, BLUE, GREY, YELLOW, LIGHT_BLUE, RED = 0x000000, 0x0000AA, 0xAAAAAA, 0xFFFF55, 0x5555FF, 0xAA0000
failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def note(what):
    print("note    " + what, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=20, **kw)


def wait_until(pred, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = pred()
        if value:
            return value
        time.sleep(step)
    return None


# --- the window ---

def viewable_window(name="GIZZARD"):
    r = run(["xdotool", "search", "--name", f"^{name}$"])
    for wid in reversed(r.stdout.split()):
        if map_state(wid) == "IsViewable":
            return wid
    return None


def map_state(wid):
    m = re.search(r"Map State: (\w+)", run(["xwininfo", "-id", wid]).stdout)
    return m.group(1) if m else None


def window_states(name="GIZZARD"):
    """Every window of that name with its map state."""
    wids = run(["xdotool", "search", "--name", f"^{name}$"]).stdout.split()
    return ", ".join(f"{w} {map_state(w)}" for w in wids) or "no window of that name"


def wait_channel(pid):
    """What each thread of the process is blocked in, from /proc."""
    out = []
    for tid in sorted(os.listdir(f"/proc/{pid}/task")):
        try:
            with open(f"/proc/{pid}/task/{tid}/wchan") as f:
                chan = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/syscall") as f:
                call = f.read().split()[0]
        except OSError:
            continue
        out.append(f"thread {tid} in {chan} (system call {call})")
    return "; ".join(out)


def stable_window(timeout=15, name="GIZZARD"):
    """SDL may replace its first window when the renderer starts: take the
    window that has stayed the same for half a second."""
    deadline = time.monotonic() + timeout
    last, since = None, 0.0
    while time.monotonic() < deadline:
        wid = viewable_window(name)
        if wid != last:
            last, since = wid, time.monotonic()
        elif wid and time.monotonic() - since >= 0.5:
            return wid
        time.sleep(0.1)
    return None


def window_size(wid):
    info = run(["xwininfo", "-id", wid]).stdout
    m = re.search(r"Width: (\d+)", info), re.search(r"Height: (\d+)", info)
    return (int(m[0].group(1)), int(m[1].group(1))) if all(m) else None


def size_stays(wid, quiet):
    """The window's size once it has stayed the same for `quiet` seconds, else None."""
    first = window_size(wid)
    end = time.monotonic() + quiet
    while time.monotonic() < end:
        if window_size(wid) != first:
            return None
        time.sleep(0.05)
    return first


def screen_size():
    return tuple(map(int, re.search(r"dimensions:\s+(\d+)x(\d+)", run(["xdpyinfo"]).stdout).groups()))


class Shot:
    def __init__(self, wid):
        size = window_size(wid) or (0, 0)
        self.w, self.h = size
        data = subprocess.run(["import", "-window", wid, "-depth", "8", "rgb:-"],
                              capture_output=True, timeout=20).stdout
        self.ok = self.w > 0 and len(data) == self.w * self.h * 3
        self.data = data
        # The 4:3 picture, centred.
        pw, ph = self.w, self.w * 3 // 4
        if ph > self.h:
            ph, pw = self.h, self.h * 4 // 3
        self.px, self.py, self.pw, self.ph = (self.w - pw) // 2, (self.h - ph) // 2, pw, ph

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return (self.data[i] << 16) | (self.data[i + 1] << 8) | self.data[i + 2]

    def console(self, x, y, width):
        """Colour at the centre of console pixel (x, y) of a width by 200 screen."""
        if not self.ok:
            return None
        wx = self.px + int((x + 0.5) * self.pw / width)
        wy = self.py + int((y + 0.5) * self.ph / 200)
        return self.at(wx, wy)

    def cell_lit(self, row, col, colour=GREY, columns=80):
        """Whether any pixel of the text cell (of an 80- or 40-column screen) has the colour."""
        width = columns * 8
        return any(self.console((col - 1) * 8 + dx, (row - 1) * 8 + dy, width) == colour
                   for dy in range(8) for dx in range(8))

    def cell_dark(self, row, col):
        return all(self.console((col - 1) * 8 + dx, (row - 1) * 8 + dy, 640) == BLACK
                   for dy in range(8) for dx in range(8))

    def has(self, colour):
        if not self.ok:
            return False
        target = bytes([(colour >> 16) & 255, (colour >> 8) & 255, colour & 255])
        return any(self.data[i:i + 3] == target for i in range(0, len(self.data), 3))

    def bars_black(self):
        """Everything outside the 4:3 picture is black."""
        if not self.ok:
            return False
        outside = [(x, y) for y in range(0, self.h, 7) for x in range(0, self.w, 7)
                   if not (self.px <= x < self.px + self.pw and self.py <= y < self.py + self.ph)]
        return all(self.at(x, y) == BLACK for x, y in outside)


def shot_when(wid, pred, timeout=10):
    def attempt():
        s = Shot(wid)
        return s if s.ok and pred(s) else None
    return wait_until(attempt, timeout, 0.05)


def settled(wid, quiet, timeout):
    """Watches the window until its picture has not changed for `quiet`
    seconds: the monotonic time of the last change seen, or None."""
    last, changed = None, time.monotonic()
    deadline = changed + timeout
    while time.monotonic() < deadline:
        s = Shot(wid)
        now = time.monotonic()
        if s.ok and s.data != last:
            last, changed = s.data, now
        elif s.ok and now - changed >= quiet:
            return changed
        time.sleep(0.05)
    return None


def changes(wid, since, timeout):
    """A shot whose picture differs from the shot `since`, or None."""
    return shot_when(wid, lambda s: s.data != since.data, timeout)


def timed_shot(wid, pred, timeout):
    """When the picture came to satisfy `pred`, as the span it lies in: from
    the start of the last shot that did not (its capture came later) to the
    end of the first that did; None on a timeout. On a busy machine a shot
    takes long, and so does the span."""
    before = time.monotonic()
    deadline = before + timeout
    while time.monotonic() < deadline:
        t = time.monotonic()
        s = Shot(wid)
        if s.ok and pred(s):
            return before, time.monotonic()
        before = t
        time.sleep(0.02)
    return None


def start_window_manager():
    """openbox, once it manages the screen; None when it is not installed."""
    path = shutil.which("openbox")
    if not path:
        note("openbox is not installed: the window manager's part is left out (apt-get install openbox)")
        return None
    wm = subprocess.Popen([path, "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_until(lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout, 10)
          is not None and maps_windows(10), "openbox manages the screen")
    return wm


def xlib():
    """libX11 through ctypes, with the few calls used here declared."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    for name in ("XMapWindow", "XDestroyWindow"):
        getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def x_marker():
    """Creates, maps and destroys a 1x1 window: events on the root that a
    watcher can be seen to get."""
    x = xlib()
    d = x.XOpenDisplay(None)
    if not d:
        return
    w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
    x.XMapWindow(d, w)
    x.XDestroyWindow(d, w)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def maps_windows(timeout):
    """Whether the window manager maps a new window within `timeout` s. It
    names itself on the root before it takes map requests, and one that
    comes in between is lost: the request is made again until one is taken."""
    x = xlib()
    d = x.XOpenDisplay(None)
    if not d:
        return False
    try:
        w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)

        def mapped():
            x.XMapWindow(d, w)
            x.XSync(d, 0)
            return wait_until(lambda: map_state(hex(w)) == "IsViewable", 0.5)

        ok = wait_until(mapped, timeout, step=0) is not None
        x.XDestroyWindow(d, w)
        x.XSync(d, 0)
        return ok
    finally:
        x.XCloseDisplay(d)


# --- keys ---

def key(*names):
    run(["xdotool", "key"] + list(names))


def press(script):
    """Presses the keys of a key script (keyscript.py), one after the other."""
    key(*(keyscript.x_name(k) for k in keyscript.parse(script)))


def num_lock_on():
    return re.search(r"Num Lock:\s+on", run(["xset", "q"]).stdout) is not None


# --- the program ---

CRASH_MARKS = ("Segmentation fault", "AddressSanitizer", "LeakSanitizer", "runtime error:",
               "terminate called", "Aborted", "core dumped", "Fatal", "Xlib:", "X Error")


class Program:
    """The program under test, with its sound recorded to tmp/NAME-audio.raw
    (unless `env` chooses another audio driver) and its standard error kept."""

    def __init__(self, binary, tmp, env=None, name="gizzard", cwd=None, args=()):
        self.audio = os.path.join(tmp, name + "-audio.raw")
        self.errors = os.path.join(tmp, name + "-stderr.txt")
        full = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        full.update(env or {})
        with open(self.errors, "wb") as err:
            self.proc = subprocess.Popen([binary, *args], env=full, stdout=subprocess.DEVNULL, stderr=err, cwd=cwd)

    def exit_status(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def ended_at(self, timeout):
        """The monotonic time (to about a millisecond) at which the process
        ended, or None when it still runs after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                return time.monotonic()
            time.sleep(0.001)
        return None

    def stderr(self):
        with open(self.errors, errors="replace") as f:
            return f.read()

    def crash_report(self):
        """The first line of standard error that tells of a crash, or ''."""
        for line in self.stderr().splitlines():
            if any(mark in line for mark in CRASH_MARKS):
                return line
        return ""

    def rss_mb(self):
        """Resident memory now, in MB."""
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return float("nan")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def start(binary, tmp, env=None, at_menu=True, **program):
    """The program and its window, focused, at the title or (after a key) the
    main menu; the window is None when the program got not so far."""
    p = Program(binary, tmp, env, **program)
    wid = stable_window()
    if not check(wid is not None, "the window appears"):
        status = p.proc.poll()
        if status is None:
            note(f"where it waits: {window_states()}; {wait_channel(p.proc.pid)}")
        p.stop()
        note(f"the program {'still ran' if status is None else f'had ended with status {status}'}; "
             f"its standard error: {p.stderr()!r}")
        return p, None
    run(["xdotool", "windowfocus", "--sync", wid])
    if not check(shot_when(wid, title_shown, 15) is not None, "the title is shown"):
        return p, None
    if at_menu:
        key("space")  # the title waits for a key and takes one typed while it draws
        if not check(shot_when(wid, menu_drawn) is not None, "a key: the main menu"):
            return p, None
    return p, wid


# --- what the screens show ---

TITLE_BLUE = [(10, 100), (300, 150), (160, 60), (50, 190)]
TITLE_YELLOW = [(72, 100), (73, 110), (107, 100), (108, 90), (185, 104), (202, 110), (228, 100)]
MENU = [(7, 22, "GIZZARD V. 1.239839289281- Main Menu")] + [
    (row, 26, text) for row, text in zip(range(10, 19), [
        "1) GIZZARD games menu", "2) See the pissed-off trapezoid", "3) Quit", "4) Leave", "5) Exit",
        "6) End", "7) Vamoose", "8) Get outta here", "9) Hasta!"])]


def title_shown(s):
    return all(s.console(x, y, 320) == BLUE for x, y in TITLE_BLUE) and \
        all(s.console(x, y, 320) == YELLOW for x, y in TITLE_YELLOW)


def title_whole(s):
    """The title with its last text, "Press a key or something.", at row 24 from column 8."""
    return title_shown(s) and all(s.cell_lit(24, col, GREY, 40) for col in (8, 32))


def menu_drawn(s):
    return all(s.cell_lit(row, col + i) for row, col, text in MENU for i, ch in enumerate(text) if ch != " ")


def menu_exact(s):
    lit = menu_drawn(s) and all(s.cell_lit(8, c) for c in range(22, 58))
    texts = {(row, col + i) for row, col, text in MENU for i in range(len(text))}
    texts |= {(8, c) for c in range(22, 58)}
    dark = all(s.cell_dark(r, c) for r in (1, 5, 9, 12, 19, 24) for c in range(1, 81, 3) if (r, c) not in texts)
    dark = dark and all(s.cell_dark(r, c) for r in range(10, 19) for c in (1, 10, 20, 25, 60, 70, 80))
    return lit and dark


def games_menu_drawn(s):
    return all(s.cell_lit(8, 31 + i) for i, ch in enumerate("GIZZARD Games Menu") if ch != " ") and \
        s.cell_lit(17, 30)


def prompt_row(s):
    """The lowest row whose first cell is a prompt's light blue question mark."""
    for row in range(25, 0, -1):
        if s.cell_lit(row, 1, LIGHT_BLUE):
            return row
    return None


def prompt_shown(s):
    return prompt_row(s) is not None


def glyph_lit(s, row, col, colour):
    """A character in the 80-column cell: its upper six pixel rows, which the cursor never touches."""
    return any(s.console((col - 1) * 8 + dx, (row - 1) * 8 + dy, 640) == colour
               for dy in range(6) for dx in range(8))


def typed_count(s):
    """How many characters follow the last prompt's "? " on its row."""
    glyphs = typed_glyphs(s)
    return None if glyphs is None else len(glyphs)


def typed_glyphs(s):
    """The characters after the last prompt's "? ", each as the light blue
    pixels of its cell's upper six rows."""
    row = prompt_row(s)
    if row is None:
        return None
    glyphs = []
    for col in range(3, 81):
        if not glyph_lit(s, row, col, LIGHT_BLUE):
            break
        glyphs.append(tuple(s.console((col - 1) * 8 + dx, (row - 1) * 8 + dy, 640) == LIGHT_BLUE
                            for dy in range(6) for dx in range(8)))
    return glyphs


def run_scenario(doc, scenarios):
    """The command line of a scenario script: NAME path/to/gizzard path/to/tool;
    exits 1 when a check failed."""
    if len(sys.argv) != 4 or sys.argv[1] not in scenarios:
        sys.exit(doc)
    binary, tool = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    with tempfile.TemporaryDirectory() as tmp:
        scenarios[sys.argv[1]](binary, tool, tmp)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)
