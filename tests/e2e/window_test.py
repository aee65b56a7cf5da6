#!/usr/bin/env python3
"""GIZZARD in a real X window: real key presses through XTEST (xdotool),
screenshots of the window (import), and the sound recorded by SDL's disk
audio driver. Every wait is bounded; only the processes started here are
stopped.

usage: window_test.py [--no-display] path/to/gizzard"""

import array
import os
import re
import signal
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

def viewable_window():
    r = run(["xdotool", "search", "--name", "^GIZZARD$"])
    for wid in reversed(r.stdout.split()):
        info = run(["xwininfo", "-id", wid]).stdout
        if "IsViewable" in info:
            return wid
    return None


def stable_window(timeout=15):
    """SDL may replace its first window when the renderer starts: take the
    window that has stayed the same for half a second."""
    deadline = time.monotonic() + timeout
    last, since = None, 0.0
    while time.monotonic() < deadline:
        wid = viewable_window()
        if wid != last:
            last, since = wid, time.monotonic()
        elif wid and time.monotonic() - since >= 0.5:
            return wid
        time.sleep(0.1)
    return None


class Shot:
    def __init__(self, wid):
        info = run(["xwininfo", "-id", wid]).stdout
        self.w = int(re.search(r"Width: (\d+)", info).group(1))
        self.h = int(re.search(r"Height: (\d+)", info).group(1))
        data = subprocess.run(["import", "-window", wid, "-depth", "8", "rgb:-"],
                              capture_output=True, timeout=20).stdout
        self.ok = len(data) == self.w * self.h * 3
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


def shot_when(wid, pred, timeout=10):
    def attempt():
        s = Shot(wid)
        return s if s.ok and pred(s) else None
    return wait_until(attempt, timeout, 0.05)


# --- the program ---

class Program:
    def __init__(self, binary, tmp):
        self.audio = os.path.join(tmp, "audio.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def exit_status(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def key(*names):
    run(["xdotool", "key"] + list(names))


def num_lock_on():
    return re.search(r"Num Lock:\s+on", run(["xset", "q"]).stdout) is not None


# --- the checks ---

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


def sound_runs(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    runs, i, n = [], 0, len(a)
    while i < n:
        if a[i] == 0:
            i += 1
            continue
        j, changes = i, 0
        while j < n and a[j] != 0:
            if j > i and (a[j] > 0) != (a[j - 1] > 0):
                changes += 1
            j += 1
        runs.append((j - i, (changes + 1) / 2 / ((j - i) / RATE)))
        i = j
    return runs


def no_display(binary):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=20)
    line = [s for s in r.stderr.splitlines() if s.startswith("gizzard")]
    check(r.returncode == 1, f"no display: exit status 1 (got {r.returncode})")
    check(len(line) == 1 and line[0].startswith("gizzard: cannot open a window: ") and len(line[0]) > 31,
          f"no display: one clear line on standard error ({r.stderr.strip()!r})")


def whole_run(binary, tmp):
    p = Program(binary, tmp)
    try:
        wid = stable_window()
        if not check(wid is not None, "a window named GIZZARD appears"):
            return
        s = Shot(wid)
        check((s.w, s.h) == (960, 720), f"the window opens at 960x720 (got {s.w}x{s.h})")
        run(["xdotool", "windowfocus", "--sync", wid])
        check(shot_when(wid, title_shown) is not None, "title: blue page with yellow logo pixels")

        key("space")
        s = shot_when(wid, menu_drawn)
        check(s is not None and menu_exact(s), "main menu: its text cells lit, the rest dark")

        check(not num_lock_on(), "the X server starts with NUM LOCK off")
        key("KP_End")  # keypad 1 without NUM LOCK: End, which the menu ignores
        time.sleep(0.5)
        s = Shot(wid)
        check(menu_exact(s), "keypad 1 with NUM LOCK off is End: still the main menu")
        key("Num_Lock")
        check(wait_until(num_lock_on, 3) is not None, "NUM LOCK is on")
        key("KP_End")  # the same key now types 1
        check(shot_when(wid, games_menu_drawn) is not None, "keypad 1 with NUM LOCK on is 1: the games menu")
        key("Num_Lock")

        key("6")
        check(shot_when(wid, menu_drawn) is not None, "6 returns to the main menu")
        key("3")
        check(shot_when(wid, lambda s: s.has(LIGHT_BLUE), 20) is not None, "3: the farewell asks for a word")
        run(["xdotool", "type", "--delay", "30", "cheese"])
        key("Return")
        check(shot_when(wid, lambda s: s.has(RED), 10) is not None, "cheese: YAY in red")
        time.sleep(1.5)  # the tune has played; the picture stays
        check(p.proc.poll() is None, "after end_program the window stays until a key")
        check(Shot(wid).has(RED), "the last picture is still shown")

        runs = sound_runs(p.audio)
        check(len(runs) >= 20, f"the farewell's beeps and tune were recorded ({len(runs)} tones)")
        if runs:
            length, pitch = runs[0]
            check(abs(length / RATE - 0.220) <= 0.0022 and abs(pitch - 800) <= 8,
                  f"a beep is 800 Hz for 220 ms (got {pitch:.1f} Hz, {length / RATE * 1000:.1f} ms)")
        if len(runs) >= 2:
            (l1, f1), (l2, f2) = runs[-2], runs[-1]
            note = 247 / 480 * 7 / 8
            check(abs(f1 - 1047) <= 10.5 and abs(f2 - 1397) <= 14 and
                  abs(l1 / RATE - note) <= note / 100 and abs(l2 / RATE - note) <= note / 100,
                  f"the tune c f: 1047 and 1397 Hz for {note * 1000:.0f} ms each "
                  f"(got {f1:.0f} Hz {l1 / RATE * 1000:.1f} ms, {f2:.0f} Hz {l2 / RATE * 1000:.1f} ms)")

        key("space")
        status = p.exit_status(5)
        check(status == 0, f"a key after the end exits with status 0 (got {status})")
    finally:
        p.stop()


def quit_signal(binary, tmp):
    p = Program(binary, tmp)
    try:
        wid = stable_window()
        if not check(wid is not None, "second run: the window appears"):
            return
        shot_when(wid, title_shown)
        p.proc.send_signal(signal.SIGTERM)
        status = p.exit_status(5)
        check(status == 0, f"SIGTERM (as closing the window) ends the program at once with status 0 (got {status})")
    finally:
        p.stop()


def main():
    args = sys.argv[1:]
    if args and args[0] == "--no-display":
        no_display(os.path.abspath(args[1]))
    else:
        binary = os.path.abspath(args[0])
        with tempfile.TemporaryDirectory() as tmp:
            whole_run(binary, tmp)
            quit_signal(binary, tmp)
    if failures:
        print(f"{len(failures)} window check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
