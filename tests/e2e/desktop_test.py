#!/usr/bin/env python3
"""GIZZARD as a desktop window: created once, the screen saver allowed, full
screen with and without a window manager, the smallest size, the pointer,
nothing drawn while minimised, the cursor's blink, memory after a huge window, the screenshot
key, and the options --scale, --fullscreen and --mute. Every wait is bounded; only the processes started here are
stopped.

usage: desktop_test.py blink|start_once|screensaver|bare_fullscreen|screenshot|huge|window_manager|options
                       path/to/gizzard path/to/probe"""

import os
import re
import statistics
import subprocess
import time

from tones import BELL_CYCLE_S
from xwin import (run_scenario, BLUE, YELLOW, TITLE_BLUE, TITLE_YELLOW, LIGHT_BLUE, check, note, run, wait_until,
                  window_size, screen_size, size_stays, map_state, shot_when, start, key,
                  start_window_manager, x_marker, menu_drawn, menu_exact)


def probe(tool, *args):
    return run([tool, *args]).stdout.strip()


def pointer_is(tool, state, what, at):
    """Moves the pointer to `at` over the window, then checks within 2 s that it is `state` (shown or hidden)."""
    run(["xdotool", "mousemove", *map(str, at)])
    return check(wait_until(lambda: probe(tool, "pointer") == state, 2) is not None, what)


def main_thread_wakeups(pid):
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def picture_right(wid, what):
    s = shot_when(wid, lambda s: menu_exact(s) and s.bars_black(), 5)
    return check(s is not None, f"{what}: the menu is exact and whole, between black bars")


# --- the scenarios ---

def read(path):
    with open(path) as f:
        return f.read()


def start_once(binary, tool, tmp):
    """The root's substructure events while the program starts: one window made and mapped, none taken away."""
    log = os.path.join(tmp, "xev.txt")
    with open(log, "w") as out:
        xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=out, stderr=subprocess.DEVNULL)
    try:
        # xev listens once it is seen to get a marker window's events; a
        # marker made before that is never told.
        def heard():
            x_marker()
            return wait_until(lambda: "DestroyNotify" in read(log), 2, 0.05)
        if not check(wait_until(heard, 15, 0) is not None, "xev watches the root window"):
            return
        mark = len(read(log))
        p, wid = start(binary, tmp, at_menu=False)
        try:
            time.sleep(0.5)  # half a second more in which nothing may replace the window
        finally:
            p.stop()
    finally:
        xev.terminate()
        xev.wait()
    text = read(log)[mark:]
    counts = {e: len(re.findall(rf"^{e} event", text, re.M))
              for e in ("CreateNotify", "MapNotify", "UnmapNotify", "DestroyNotify")}
    note(f"at start: {counts}")
    check(counts["CreateNotify"] == 1 and counts["MapNotify"] == 1,
          f"the window is created once and mapped once (got {counts['CreateNotify']} and {counts['MapNotify']})")
    # The program was killed at the end: one unmap and one destroy may come from that.
    check(counts["UnmapNotify"] <= 1 and counts["DestroyNotify"] <= 1,
          "no window is unmapped or destroyed while the program starts")


def screensaver(binary, tool, tmp):
    """With a 5 s saver timeout the X screen saver starts while the program waits at the main menu."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        # Set while the program is connected: the server forgets it when its last client leaves.
        run(["xset", "s", "5", "0"])
        state = wait_until(lambda: probe(tool, "saver") == "on", 9, 0.25)
        check(state is not None, f"the screen saver starts while the menu waits (state {probe(tool, 'saver')})")
        check(p.proc.poll() is None, "the program still runs")
    finally:
        p.stop()
        run(["xset", "s", "off"])


def bare_fullscreen(binary, tool, tmp):
    """No window manager: full screen is asked for and never granted; the
    picture stays laid out for the window as it is."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        run(["xdotool", "windowmove", wid, "0", "0"])
        before = window_size(wid)
        for n, keys in ((1, ["alt+Return"]), (2, ["alt+Return"]), (3, ["F11", "F11"])):
            for k in keys:
                key(k)
                time.sleep(0.5)  # half a second in which the window must not change
            check(window_size(wid) == before, f"toggle {n}: the window keeps its size {before} (got {window_size(wid)})")
            picture_right(wid, f"toggle {n}")
        key("2")
        check(shot_when(wid, lambda s: s.console(135, 100, 320) == 0xAA0000, 10) is not None,
              "keys still work: 2 shows the red trapezoid")
        pointer_is(tool, "shown", "full screen never came: the pointer is still shown", (300, 300))
    finally:
        p.stop()


def read_picture(path):
    r = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, timeout=20)
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, timeout=20).stdout
    return tuple(map(int, size.split())) if size else (0, 0), r.stdout


def screenshot(binary, tool, tmp):
    """F12 saves the title at 640x480 in the XDG pictures folder, or the current folder when there is none."""
    home = os.path.join(tmp, "home")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(pictures)
    with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
        f.write('# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Bilder"\n')
    bare = os.path.join(tmp, "bare")
    cwd = os.path.join(tmp, "cwd")
    os.makedirs(bare)
    os.makedirs(cwd)
    env_clear = {"XDG_PICTURES_DIR": "", "XDG_CONFIG_HOME": ""}
    for what, env, folder in (("user-dirs.dirs", dict(env_clear, HOME=home), pictures),
                              ("no pictures folder", dict(env_clear, HOME=bare), cwd)):
        p, wid = start(binary, tmp, env, cwd=cwd, at_menu=False)
        try:
            if not wid:
                continue
            key("F12")
            line = wait_until(lambda: re.search(r"^gizzard: screenshot saved to (.+)$", p.stderr(), re.M), 5)
            if not check(line is not None, f"{what}: F12 names the file on standard error ({p.stderr()!r})"):
                continue
            path = line.group(1)
            check(os.path.dirname(path) == folder and re.fullmatch(r"gizzard_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png",
                                                                   os.path.basename(path)) is not None,
                  f"{what}: a time-stamped PNG in {folder} (got {path})")
            (w, h), rgb = read_picture(path)
            check((w, h) == (640, 480), f"{what}: twice the console in its 4:3 shape, 640x480 (got {w}x{h})")
            if len(rgb) == 640 * 480 * 3:
                def at(x, y):  # the centre of console pixel (x, y) of the 320 by 200 title
                    i = (int((y + 0.5) * 2.4) * 640 + 2 * x + 1) * 3
                    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]
                check(all(at(x, y) == BLUE for x, y in TITLE_BLUE) and
                      all(at(x, y) == YELLOW for x, y in TITLE_YELLOW),
                      f"{what}: the title's blue page and yellow logo at their pixels")
            key("space")
            check(shot_when(wid, menu_drawn) is not None, f"{what}: F12 is no key for the program; space still is")
        finally:
            p.stop()


def rss_settles(p, timeout):
    """Resident memory once it has stayed within 1 MB for half a second."""
    def steady():
        first = p.rss_mb()
        time.sleep(0.5)
        now = p.rss_mb()
        return now if abs(now - first) <= 1 else None
    return wait_until(steady, timeout, 0) or p.rss_mb()


def huge(binary, tool, tmp):
    """A 16000x12000 window and back: only the window's own picture grows, and the memory comes back."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        run(["xdotool", "windowmove", wid, "0", "0"])
        picture_right(wid, "at 960x720")
        normal = rss_settles(p, 10)
        run(["xdotool", "windowsize", wid, "16000", "12000"])
        wait_until(lambda: window_size(wid) == (16000, 12000), 10)
        big = rss_settles(p, 20)
        run(["xdotool", "windowsize", wid, "960", "720"])
        wait_until(lambda: window_size(wid) == (960, 720), 10)
        picture_right(wid, "back at 960x720")
        returned = wait_until(lambda: p.rss_mb() <= normal + 16, 10)
        after = p.rss_mb()
        note(f"resident memory: {normal:.1f} MB at 960x720, {big:.1f} MB at 16000x12000, "
             f"{after:.1f} MB back at 960x720")
        # The window's own picture is 16000 x 12000 x 4 bytes = 732 MB; little else may grow.
        check(big <= normal + 732 + 64, f"at 16000x12000 little beyond the window's picture ({big - normal:.0f} MB more)")
        check(returned is not None, f"back at 960x720 the memory returns ({after:.1f} MB against {normal:.1f} MB)")
    finally:
        p.stop()


def options(binary, tool, tmp):
    """The window's size without options and with --scale; --mute opens no
    sound device, and the farewell's beeps still take their time."""
    screen = screen_size()
    # The largest multiple of 320x240 that leaves room for a window frame.
    k = max(n for n in range(1, 9) if 320 * n < screen[0] and 240 * n < screen[1] - 40)
    # At 320x240 an 80-column menu is too fine to read back: only the title is looked at there.
    for args, size, at_menu in (((), (320 * k, 240 * k), True), (("--scale", "1"), (320, 240), False),
                                (("--scale", "2"), (640, 480), True)):
        p, wid = start(binary, tmp, args=args, at_menu=at_menu)
        try:
            if wid:
                check(window_size(wid) == size, f"{' '.join(args) or 'no option'}: a {size} window "
                                                 f"on a {screen} screen (got {window_size(wid)})")
                if at_menu:
                    picture_right(wid, " ".join(args) or "no option")
        finally:
            p.stop()
    p, wid = start(binary, tmp, args=("--mute",), name="muted")
    try:
        if not wid:
            return
        t0 = time.monotonic()
        key("3")
        prompt = shot_when(wid, lambda s: s.has(LIGHT_BLUE), 20)
        took = time.monotonic() - t0
        beeps = 18 * BELL_CYCLE_S
        check(prompt is not None and took >= 0.9 * beeps,
              f"--mute: the farewell's 18 beeps still take their {beeps:.2f} s (the prompt after {took:.2f} s)")
        check(not os.path.exists(p.audio) or os.path.getsize(p.audio) == 0,
              "--mute: no sound device is opened (the disk driver wrote nothing)")
    finally:
        p.stop()


def window_manager(binary, tool, tmp):
    """Under a window manager (openbox): the smallest size, full screen and
    back, the pointer, minimised, and a start with --fullscreen."""
    wm = start_window_manager()
    if not wm:
        return
    try:
        p, wid = start(binary, tmp)
        try:
            if not wid:
                return
            before = window_size(wid)
            run(["xdotool", "windowsize", wid, "100", "80"])
            size = wait_until(lambda: size_stays(wid, 0.5), 5) or (0, 0)
            check(size[0] >= 320 and size[1] >= 240, f"a 100x80 resize is refused: at least 320x240 (got {size})")
            run(["xdotool", "windowsize", wid, *map(str, before)])
            wait_until(lambda: window_size(wid) == before, 3)

            screen = screen_size()
            run(["xdotool", "mousemove", "300", "300"])
            key("alt+Return")
            check(wait_until(lambda: window_size(wid) == screen, 3) is not None,
                  f"alt+Return: full screen at {screen} (got {window_size(wid)})")
            picture_right(wid, "full screen")
            pointer_is(tool, "hidden", "full screen: the pointer is hidden", (310, 310))
            key("alt+Return")
            check(wait_until(lambda: window_size(wid) == before, 3) is not None,
                  f"alt+Return again: back at {before} (got {window_size(wid)})")
            picture_right(wid, "windowed again")
            pointer_is(tool, "shown", "windowed: the pointer is shown", (300, 300))

            key("3")  # the farewell; its prompt's cursor blinks
            check(shot_when(wid, lambda s: s.has(LIGHT_BLUE), 20) is not None, "3: the farewell asks for a word")
            # Each count covers 3 s of a wait: the first begins half a second
            # into the prompt, the second half a second after the minimising.
            time.sleep(0.5)
            n0 = main_thread_wakeups(p.proc.pid)
            time.sleep(3)
            shown = main_thread_wakeups(p.proc.pid) - n0
            run(["xdotool", "windowminimize", wid])
            check(wait_until(lambda: map_state(wid) != "IsViewable", 3) is not None, "the window is minimised")
            time.sleep(0.5)
            n0 = main_thread_wakeups(p.proc.pid)
            time.sleep(3)
            hidden = main_thread_wakeups(p.proc.pid) - n0
            note(f"main thread wake-ups in 3 s at the prompt: {shown} shown, {hidden} minimised")
            check(hidden <= 6, "minimised, the blinking cursor draws nothing")
        finally:
            p.stop()

        p, wid = start(binary, tmp, at_menu=False, args=("--fullscreen",))
        try:
            if wid:
                check(wait_until(lambda: window_size(wid) == screen, 3) is not None,
                      f"--fullscreen: the program starts in full screen at {screen} (got {window_size(wid)})")
                pointer_is(tool, "hidden", "--fullscreen: the pointer is hidden", (320, 320))
        finally:
            p.stop()
    finally:
        wm.terminate()
        wm.wait()


# Where the farewell's prompt puts the cursor: its column and row.
PROMPT_CELL = (3, 24)


def underline(wid, col, row):
    """A window pixel in the middle of the cursor's underline (the two bottom
    pixel rows of its cell) at that column and row of the 80x25 text."""
    w, h = window_size(wid)
    return str(((col - 1) * 8 + 4) * w // 640), str(((row - 1) * 8 + 7) * h // 200)


def watch(tool, col, row, wid, ms):
    """The pixel's colour at the first look and at each change: (s, colour) pairs."""
    out = probe(tool, "watch", "GIZZARD", *underline(wid, col, row), str(ms))
    return [(float(t), int(c, 16)) for t, c in (line.split() for line in out.splitlines())]


def lit(tool, col, row, wid):
    """Waits up to 3 s for the cursor to light at that cell."""
    return probe(tool, "wait", "GIZZARD", *underline(wid, col, row), f"{LIGHT_BLUE:06x}", "3000") != ""


def blinks_right(seen, what):
    """Changes every half period of 266 ms, between the cursor's light blue and
    black. A look the machine held up makes one gap longer and the next as
    much shorter: the gaps' median is held to 3 ms, each gap to 60."""
    gaps = [round((b[0] - a[0]) * 1000) for a, b in zip(seen[1:], seen[2:])]
    colours = {c for _, c in seen}
    return check(len(gaps) >= 4 and colours == {LIGHT_BLUE, 0} and abs(statistics.median(gaps) - 266) <= 3 and
                 all(abs(g - 266) <= 60 for g in gaps) and all(a[1] != b[1] for a, b in zip(seen, seen[1:])),
                 f"{what}: the cursor blinks every 266 ms (gaps {gaps} ms, colours {sorted(colours)})")


def blink(binary, tool, tmp):
    """The prompt's cursor blinks on time with the program asleep, and a key
    moves it with nothing left behind."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        key("3")
        if not check(shot_when(wid, lambda s: s.has(LIGHT_BLUE), 20) is not None, "3: the farewell asks for a word"):
            return
        if not check(lit(tool, *PROMPT_CELL, wid), "the prompt's cursor lights"):
            return
        n0 = main_thread_wakeups(p.proc.pid)
        blinks_right(watch(tool, *PROMPT_CELL, wid, 2500), "at the prompt")
        woke = main_thread_wakeups(p.proc.pid) - n0
        check(woke <= 2, f"the X server blinks it: the program woke {woke} times in 2.5 s (11 blinks)")
        key("space")
        if not check(lit(tool, PROMPT_CELL[0] + 1, PROMPT_CELL[1], wid), "after a space, the cursor lights one cell on"):
            return
        left = watch(tool, PROMPT_CELL[0], PROMPT_CELL[1], wid, 1500)
        check([c for _, c in left] == [0], f"after a space, the cell the cursor left stays dark (saw {left})")
        blinks_right(watch(tool, PROMPT_CELL[0] + 1, PROMPT_CELL[1], wid, 1800), "after the space, one cell on")
    finally:
        p.stop()


SCENARIOS = {"blink": blink, "start_once": start_once, "screensaver": screensaver, "bare_fullscreen": bare_fullscreen,
             "screenshot": screenshot, "huge": huge, "window_manager": window_manager, "options": options}


if __name__ == "__main__":
    run_scenario(__doc__, SCENARIOS)
