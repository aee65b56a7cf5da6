#!/usr/bin/env python3
"""GIZZARD in a real X window: real key presses through XTEST (xdotool),
screenshots of the window (import), and the sound recorded by SDL's disk
audio driver. Every wait is bounded; only the processes started here are
stopped.

usage: window_test.py [--no-display] path/to/gizzard
       window_test.py --endings N path/to/gizzard
  --endings N  the normal ending N times over: the farewell's prompt, cheese,
               Enter, a key, and exit status 0 every time"""

import os
import signal
import subprocess
import sys
import tempfile
import time

from tones import BELL_HZ, BELL_S, RATE, SILENT_S, SOUNDING_S, is_bell, sound_runs, tune_hz
from xwin import (RED, failures, check, note, run, wait_until, stable_window, Shot, shot_when, Program,
                  start, key, num_lock_on, title_shown, menu_drawn, menu_exact, games_menu_drawn, prompt_shown)


def no_display(binary):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=20)
    line = [s for s in r.stderr.splitlines() if s.startswith("gizzard")]
    check(r.returncode == 1, f"no display: exit status 1 (got {r.returncode})")
    check(len(line) == 1 and line[0].startswith("gizzard: cannot open a window: ") and len(line[0]) > 31,
          f"no display: one clear line on standard error ({r.stderr.strip()!r})")


def tune_played(path, notes):
    """The recording ends in the tune's notes, each sounded whole, with the
    last one's silence after it: the runs of sound, or None."""
    runs = sound_runs(path)
    want = tune_hz(notes)
    if len(runs) < len(want):
        return None
    first, length, _ = runs[-1]
    if os.path.getsize(path) // 2 < first + length + SILENT_S * RATE:
        return None
    tail = runs[-len(want):]
    return runs if all(abs(f - w) <= w / 100 for (_, _, f), w in zip(tail, want)) else None


def whole_run(binary, tmp):
    p = Program(binary, tmp)
    try:
        wid = stable_window()
        if not check(wid is not None, "a window named GIZZARD appears"):
            return
        s = Shot(wid)
        check((s.w, s.h) == (960, 720), f"the window opens at 960x720 (got {s.w}x{s.h})")
        icon = run(["xprop", "-id", wid, "-notype", "_NET_WM_ICON"]).stdout
        check("Icon (64 x 64):" in icon, f"the window has a 64x64 icon ({icon[:40]!r})")
        run(["xdotool", "windowfocus", "--sync", wid])
        check(shot_when(wid, title_shown) is not None, "title: blue page with yellow logo pixels")

        key("space")
        s = shot_when(wid, menu_drawn)
        check(s is not None and menu_exact(s), "main menu: its text cells lit, the rest dark")

        check(not num_lock_on(), "the X server starts with NUM LOCK off")
        key("KP_End")  # keypad 1 without NUM LOCK: End, which the menu ignores
        time.sleep(0.5)  # half a second in which the menu must stay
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
        check(shot_when(wid, prompt_shown, 20) is not None, "3: the farewell asks for a word")
        run(["xdotool", "type", "--delay", "30", "cheese"])
        key("Return")
        check(shot_when(wid, lambda s: s.has(RED), 10) is not None, "cheese: YAY in red")
        runs = wait_until(lambda: tune_played(p.audio, "c f"), 5)
        check(runs is not None, "the tune c f has been played")
        check(p.proc.poll() is None, "after end_program the window stays until a key")
        check(Shot(wid).has(RED), "the last picture is still shown")

        runs = runs or sound_runs(p.audio)
        check(len(runs) >= 20, f"the farewell's beeps and tune were recorded ({len(runs)} tones)")
        if runs:
            _, length, pitch = runs[0]
            check(is_bell(runs[0]) and abs(length / RATE - BELL_S) <= BELL_S / 100,
                  f"a beep is {BELL_HZ:g} Hz for {BELL_S * 1000:g} ms "
                  f"(got {pitch:.1f} Hz, {length / RATE * 1000:.1f} ms)")
        if len(runs) >= 2:
            (_, l1, f1), (_, l2, f2) = runs[-2], runs[-1]
            c, f = tune_hz("c f")
            check(abs(f1 - c) <= c / 100 and abs(f2 - f) <= f / 100 and
                  abs(l1 / RATE - SOUNDING_S) <= SOUNDING_S / 100 and abs(l2 / RATE - SOUNDING_S) <= SOUNDING_S / 100,
                  f"the tune c f: {c} and {f} Hz for {SOUNDING_S * 1000:.0f} ms each "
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


def ending(binary, tmp):
    """One normal ending; the exit status (None: no ending reached) and what standard error told."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return None, p.stderr()
        key("3")
        if not check(shot_when(wid, prompt_shown, 20) is not None, "3: the farewell asks for a word"):
            return None, p.stderr()
        run(["xdotool", "type", "--delay", "30", "cheese"])
        key("Return")
        if not check(shot_when(wid, lambda s: s.has(RED), 10) is not None, "cheese: YAY"):
            return None, p.stderr()
        key("space")
        return p.exit_status(5), p.crash_report()
    finally:
        p.stop()


def endings(binary, tmp, times):
    """The normal ending again and again: exit status 0 and no X error every time."""
    bad = []
    for n in range(1, times + 1):
        status, report = ending(binary, tmp)
        if status != 0 or report:
            bad.append(n)
            note(f"run {n}: exit status {status}, standard error {report!r}")
    check(not bad, f"the normal ending exits with status 0 and no error in {times - len(bad)} of {times} runs"
                   + (f" (not runs {bad})" if bad else ""))


def main():
    args = sys.argv[1:]
    if args and args[0] == "--no-display":
        no_display(os.path.abspath(args[1]))
    elif args and args[0] == "--endings":
        with tempfile.TemporaryDirectory() as tmp:
            endings(os.path.abspath(args[2]), tmp, int(args[1]))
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
