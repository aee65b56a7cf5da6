"""Driving GIZZARD in a real X window, for the window tests and the window
benchmark: finding the window, screenshots (import), key presses (xdotool),
the program under test, and the sound that SDL's disk audio driver recorded.
Every wait is bounded; only the processes started here are stopped."""

import array
import os
import re
import subprocess
import sys
import tempfile
import time

BLACK, BLUE, GREY, YELLOW, LIGHT_BLUE, RED = 0x000000, 0x0000AA, 0xAAAAAA, 0xFFFF55, 0x5555FF, 0xAA0000
RATE = 48000
failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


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
        info = run(["xwininfo", "-id", wid]).stdout
        if "IsViewable" in info:
            return wid
    return None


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

    def cell_lit(self, row, col, colour=GREY):
        """Whether any pixel of the 80-column text cell has the colour."""
        return any(self.console((col - 1) * 8 + dx, (row - 1) * 8 + dy, 640) == colour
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


# --- the program ---

CRASH_MARKS = ("Segmentation fault", "AddressSanitizer", "LeakSanitizer", "runtime error:",
               "terminate called", "Aborted", "core dumped", "Fatal", "Xlib:")


class Program:
    """The program under test, with its sound recorded to tmp/audio.raw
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

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def key(*names):
    run(["xdotool", "key"] + list(names))


def num_lock_on():
    return re.search(r"Num Lock:\s+on", run(["xset", "q"]).stdout) is not None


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


# --- the recorded sound ---

def sound_runs(path, rate=RATE):
    """Each stretch of sound in a recording of signed 16-bit mono samples:
    (first sample, length in samples, frequency in Hz). The frequency is
    timed from the first to the last rising zero crossing, each placed
    between its two samples."""
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    runs, i, n = [], 0, len(a)
    while i < n:
        if a[i] == 0:
            i += 1
            continue
        j, rises = i + 1, []
        while j < n and a[j] != 0:
            if a[j - 1] < 0 < a[j]:
                rises.append(j - 1 + a[j - 1] / (a[j - 1] - a[j]))
            j += 1
        if len(rises) >= 2:
            freq = (len(rises) - 1) * rate / (rises[-1] - rises[0])
        else:
            freq = 0.0
        runs.append((i, j - i, freq))
        i = j
    return runs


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
