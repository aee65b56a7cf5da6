#!/usr/bin/env python3
"""A recorded run, replayed: a tour of every screen played in a real X
window with --record, then replayed headless (gizzard-render --replay, which
fails if a screen the window recorded with a key differs) and in the window
(--replay with --record: the new record must equal the first, line for line,
times and screens included); and a key typed during a replay takes over.
Starts a private X server of its own (tests/xvfb.sh); exit 77 without Xvfb.

usage: run_tour.py path/to/gizzard path/to/gizzard-render"""

import os
import shutil
import subprocess
import sys
import tempfile

from xwin import (RED, failures, check, note, run, wait_until, settled, shot_when, changes, start, key, press,
                  stable_window, Program, prompt_row, prompt_shown, typed_count)


def at_rest(timeout, quiet=0.15):
    """The screen has drawn and waits: its picture stands still for `quiet`
    seconds. A screen that never rests has `timeout` seconds."""
    def ready(wid):
        settled(wid, quiet, timeout)
        return True
    return ready


def lid_shut(wid):
    """The piano's lost ending: "You suck.  Press any key..." in red at row 12,
    then the legs kicking, which begins once the keys typed meanwhile are dropped."""
    shot = shot_when(wid, lambda s: s.cell_lit(12, 1, RED, 40) and s.cell_lit(12, 12, RED, 40), 15)
    return check(shot is not None and changes(wid, shot, 5) is not None, "the piano's lid shut: You suck")


def at_prompt(wid):
    return check(shot_when(wid, prompt_shown, 15) is not None, "the farewell's prompt")


def echoed(n):
    """The farewell's line holds `n` letters, each echoed after the prompt."""
    return lambda wid: check(shot_when(wid, lambda s: typed_count(s) == n, 5) is not None, f"{n} letters echoed")


# The tour, from the main menu: each step a key script and how its screen
# comes to rest before the next key. A key typed before then may go to a
# screen the tour does not mean, or be dropped: the clock's question and the
# instructions of the piano and the walk drop the keys typed while they were
# drawn; a kick beeps and pauses, its picture still, for 0.35 s (after the
# tenth, "GAME OVER!" drops the keys typed ahead); the piano's lost ending
# plays a tune over a still picture, drops the keys typed ahead and then
# never rests; the walk's shrug holds still for 0.4 s; the farewell beeps six
# times over a still picture before its prompt. Flossing never rests; a "q"
# there stops the floss, a second leaves.
KICK, DROPS = at_rest(5, 0.8), at_rest(5, 0.5)
TOUR = [("2", at_rest(5)), ("k", at_rest(5)),                                  # the trapezoid
        ("1", at_rest(5)), ("1", DROPS), ("y", KICK)] + [("k", KICK)] * 10 + [  # the clock, kicked
        ("k", at_rest(5)), ("2", DROPS), ("x", at_rest(5))] + [("4", at_rest(3))] * 7 + [
        ("4", lid_shut), ("k", at_rest(5)),                                    # under the piano's lid
        ("3", at_rest(5)), ("x", at_rest(5)), ("q", at_rest(5)),               # the ball field
        ("4", at_rest(5)), ("x", at_rest(5)), ("6", at_rest(5)), ("space", at_rest(1)), ("q", at_rest(5)),
        ("q", at_rest(5)),                                                     # flossing
        ("5", DROPS), ("x", at_rest(5)), ("9", at_rest(3)), ("9", at_rest(3)), ("s", at_rest(5, 0.8)),
        ("Q", at_rest(5)), ("space", at_rest(5)),                              # the walk
        ("6", at_rest(5)), ("3", at_prompt)] + [(c, echoed(n)) for n, c in enumerate("cheese", 1)]


def lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def keys_in(path):
    return len(lines(path)) - 1


def held(p, wid):
    """After cheese two notes, a red YAY and the end; the last picture stays
    until a key typed after the end, then exit status 0. "YAY!!!!!" ends at
    column 8, where a wrong word's red "YOU SUCK!!!!" goes on."""
    def yay_shown(s):
        row = prompt_row(s)
        return row and all(s.cell_lit(row + 1, col, RED) for col in (1, 8)) and s.cell_dark(row + 1, 9)
    yay = shot_when(wid, yay_shown, 15)
    check(yay is not None, "cheese: YAY in red under the prompt")
    settled(wid, 0.5, 10)
    check(p.proc.poll() is None, "the program has ended, its picture kept")
    run(["xdotool", "windowfocus", "--sync", wid])
    key("space")
    check(p.exit_status(10) == 0, "a key after the end: exit status 0")


def tour(binary, tmp):
    record = os.path.join(tmp, "tour.run")
    p, wid = start(binary, tmp, args=["--record", record])
    if wid is None:
        p.stop()
        return None
    try:
        for step, ready in TOUR:
            before = keys_in(record)
            key(step) if step in ("space",) else press(step)
            if not check(wait_until(lambda: keys_in(record) > before, 10) is not None,
                         f"the key {step!r} went in and was recorded") or not ready(wid):
                note(f"the keys recorded so far: {lines(record)[1:]}")
                return None
        press("\\r")
        check(wait_until(lambda: keys_in(record) == len(TOUR) + 2, 10) is not None, "Enter went in")
        held(p, wid)
    finally:
        p.stop()
    check(not p.crash_report(), f"no crash ({p.crash_report()!r})")
    recorded = lines(record)
    if not check(len(recorded) == len(TOUR) + 3, f"every key of the tour recorded ({len(recorded) - 1})"):
        note(f"the keys recorded: {recorded[1:]}")
    note(f"the tour took {recorded[-1].split()[0]} s of console time")
    return record


def replay_headless(render, record, tmp):
    r = subprocess.run([render, os.path.join(tmp, "end.png"), "--replay", record], capture_output=True, text=True,
                       timeout=60)
    check(r.returncode == 0, f"headless, every screen recorded with a key is the one drawn ({r.stderr.strip()!r})")


def replaying(binary, record, tmp, name):
    """The program replaying `record` and recording into NAME.run, and its window (None if it never came)."""
    again = os.path.join(tmp, name + ".run")
    p = Program(binary, tmp, args=["--replay", record, "--record", again], name=name)
    wid = stable_window()
    check(wid is not None, f"the window appears ({name})")
    return p, wid, again


def replay_window(binary, record, tmp):
    p, wid, again = replaying(binary, record, tmp, "replay")
    try:
        if wid is None:
            return
        want = lines(record)
        # At the console's pace: as long as the tour took, and then some.
        seconds = int(want[-1].split()[0].split(".")[0]) + 30
        done = wait_until(lambda: keys_in(again) >= len(want) - 1 and p.proc.poll() is None, seconds, 0.2)
        check(done is not None, f"the replay played every key in {seconds} s ({keys_in(again)} of {len(want) - 1})")
        check(lines(again) == want, "replayed in the window: the same keys at the same times on the same screens")
        held(p, wid)
    finally:
        p.stop()
    check("not the one recorded" not in p.stderr(), f"no screen differed ({p.stderr().strip()!r})")


def later(record, tmp, seconds):
    """`record` with every key after the first `seconds` later: the main menu waits that much longer."""
    head, first, *rest = lines(record)
    path = os.path.join(tmp, "later.run")
    with open(path, "w") as f:
        f.write("\n".join([head, first] + [f"{float(t) + seconds:.6f} {keys}"
                                           for t, keys in (line.split(" ", 1) for line in rest)]) + "\n")
    return path


def take_over(binary, record, tmp):
    """The replay leaves the title; the user's F5 at the main menu, which waits 3 s longer than in the
    tour for the replay's next key, takes over from there."""
    record = later(record, tmp, 3)
    p, wid, took = replaying(binary, record, tmp, "take_over")
    try:
        if wid is None:
            return
        run(["xdotool", "windowfocus", "--sync", wid])
        if not check(wait_until(lambda: keys_in(took) >= 1, 20) is not None, "the replay's first key goes in"):
            return
        settled(wid, 0.3, 5)
        key("F5")
        ok = wait_until(lambda: keys_in(took) >= 2, 10)
        got = lines(took)
        check(ok is not None and got[1] == lines(record)[1] and got[2].split()[1] == "{f5}",
              f"the user's key goes in after the replayed ones ({got})")
        # Nothing more comes from the replay.
        settled(wid, 0.5, 5)
        check(wait_until(lambda: keys_in(took) > 2, 3) is None, f"the replay stopped ({lines(took)})")
    finally:
        p.stop()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, render = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.environ.get("GIZZARD_RUN_TOUR_X"):
        if not shutil.which("Xvfb"):
            print("run tour skipped: Xvfb is not installed (apt-get install xvfb)")
            sys.exit(77)
        here = os.path.dirname(os.path.abspath(__file__))
        env = dict(os.environ, GIZZARD_RUN_TOUR_X="1")
        sys.exit(subprocess.run([os.path.join(here, "..", "xvfb.sh"), sys.executable, __file__, binary, render],
                                env=env).returncode)
    with tempfile.TemporaryDirectory() as tmp:
        record = tour(binary, tmp)
        if record:
            replay_headless(render, record, tmp)
            replay_window(binary, record, tmp)
            take_over(binary, record, tmp)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
