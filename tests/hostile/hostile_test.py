#!/usr/bin/env python3
"""GIZZARD in a real X window under hostile conditions: a flood of keys,
desktop events (resizes, hiding, focus; under a window manager minimising
and full screen), the window closed and the process signalled at awkward
moments, more keys than the queue holds, and no sound device. Every wait is
bounded; only the processes started here are stopped.

usage: hostile_test.py flood|desktop|close|signals|no_audio|held_key|full_queue|closed_streams path/to/gizzard path/to/probe"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from tones import BELL_S, BELL_CYCLE_S, NOTE_S, bells_in, is_bell, sound_runs, RATE  # noqa: E402
from xwin import (run_scenario, GREY, RED, check, note, run, wait_until, stable_window, map_state,  # noqa: E402
                  window_size, size_stays, screen_size, start_window_manager, Shot, shot_when, settled,
                  timed_shot, key, press, start, title_shown, menu_exact, games_menu_drawn, prompt_shown,
                  typed_count, typed_glyphs)

QUEUE_HOLDS = 256         # keys the console keeps while the program is busy
END_WITHIN = 0.200        # seconds from a close or a signal to the end of the process
LETTERS = 40              # the letters in the flood


def ended_cleanly(p, since, what):
    """The process ends within END_WITHIN of `since`, with status 0 and no crash report."""
    at = p.ended_at(5)
    took = (at - since) * 1000 if at else None
    check(at is not None and at - since <= END_WITHIN,
          f"{what}: the process ends within {END_WITHIN * 1000:.0f} ms "
          f"(took {'more than 5 s' if took is None else f'{took:.0f} ms'})")
    status = p.exit_status(1)
    check(status == 0, f"{what}: exit status 0 (got {status})")
    report = p.crash_report()
    check(not report, f"{what}: no crash report on standard error ({report!r})")


def alive(p, what):
    return check(p.proc.poll() is None, f"{what}: the program still runs")


def sounding(p, timeout=10):
    """Waits until the recording holds sound: the bells have begun."""
    def heard():
        try:
            with open(p.audio, "rb") as f:
                return any(f.read())
        except OSError:
            return False
    return wait_until(heard, timeout, 0.02)


def waiting(wid):
    """Waits until the picture has stood still long enough that the screen
    waits for a key (its drawing, and any keys it drains, are over)."""
    return settled(wid, 0.3, 10) is not None


# --- the scenarios ---

def flood(binary, probe, tmp):
    """5,000 keys as fast as xdotool types them, while the farewell beeps.
    The console keeps the first 256 and drops the rest. The flood is 216 Up
    arrows, 40 "x", 40 "y", then Up arrows: the prompt ignores special keys,
    so it shows exactly the 40 letters x when the queue kept exactly 256 keys;
    a key lost shows fewer, a 257th kept shows a y. Each stretch is one key
    pressed again and again with no delay: fast real presses, not a held
    key's repeats. What part of the flood comes after the beeps meets the
    prompt as arrows."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        ahead = ["Up"] * (QUEUE_HOLDS - LETTERS)
        letters = "x" * LETTERS + "y" * LETTERS
        rest = ["Up"] * (5000 - len(ahead) - len(letters))
        # A key the server sees held for longer than the repeat delay (xdotool
        # descheduled between its press and release) would repeat: an extra
        # key. The flood counts keys, so the server repeats none.
        run(["xset", "r", "off"])
        key("3")
        if not check(sounding(p) is not None, "3: the farewell beeps"):
            return
        t0 = time.monotonic()
        done = [subprocess.run(["xdotool", "key", "--delay", "0", *ahead], capture_output=True, timeout=120),
                subprocess.run(["xdotool", "type", "--delay", "0", letters], capture_output=True, timeout=120)]
        t1 = time.monotonic()
        done.append(subprocess.run(["xdotool", "key", "--delay", "0", *rest], capture_output=True, timeout=120))
        counted = len(ahead) + len(letters)
        note(f"xdotool typed {counted} keys in {t1 - t0:.2f} s, then {len(rest)} in {time.monotonic() - t1:.2f} s")
        check(all(r.returncode == 0 for r in done), "xdotool typed the whole flood")
        # 18 bells; the flood's counted keys must all come while they sound.
        check(t1 - t0 < 18 * BELL_CYCLE_S - 1, f"the {counted} counted keys came while the farewell beeped")
        alive(p, "after the flood")
        s = shot_when(wid, lambda s: typed_count(s) == LETTERS, 15)
        got = typed_count(Shot(wid)) if s is None else LETTERS
        check(s is not None, f"the prompt shows the {LETTERS} letters of the {QUEUE_HOLDS} keys the queue kept "
                             f"(got {got})")
        if s is None:
            return
        # Nothing more may come: half a second of an unchanged line is the test.
        time.sleep(0.5)
        glyphs = typed_glyphs(Shot(wid)) or []
        check(len(glyphs) == LETTERS and len(set(glyphs)) == 1,
              f"the queue kept no more than {QUEUE_HOLDS} keys: {LETTERS} letters, all x, and no y "
              f"(got {len(glyphs)} letters, {len(set(glyphs))} kinds)")
        t2 = time.monotonic()
        key("BackSpace")
        s = shot_when(wid, lambda s: typed_count(s) == LETTERS - 1, 3)
        answer = time.monotonic() - t2
        check(s is not None and answer <= 1.0,
              f"after the flood a key is answered within a second (Backspace took {answer:.2f} s)")
        report = p.crash_report()
        check(not report, f"no crash report ({report!r})")
    finally:
        p.stop()


def full_screen_presses(wid, before, screen):
    """F11 pressed one at a time, then in bursts that the program takes
    together: every odd count ends in full screen, every even one where it began."""
    for n in range(1, 5):
        key("F11")
        want = screen if n % 2 else before
        got = wait_until(lambda: window_size(wid) == want, 5)
        check(got is not None, f"F11 {n}: {'full screen' if n % 2 else 'back'} at {want} (got {window_size(wid)})")
    for presses in (10, 11):
        key(*["F11"] * presses)
        want = screen if presses % 2 else before
        # The window manager may carry out each toggle it is asked for: the
        # size must settle, and where it settles is the answer.
        stable = wait_until(lambda: size_stays(wid, 0.5), 10)
        check(stable == want, f"{presses} F11 at once: {'full screen' if presses % 2 else 'as it began'} "
                              f"at {want} (got {stable})")
    key("F11")
    check(wait_until(lambda: window_size(wid) == before, 5) is not None, f"one more F11: back at {before}")


def desktop(binary, probe, tmp):
    """Resizes, hiding and focus with no window manager (as under Xvfb),
    then, under a window manager (openbox), minimising and restoring and full
    screen on and off; then the picture checked and a key."""
    p, wid = start(binary, tmp)
    try:
        if not wid:
            return
        widths = [1, 10, 320, 333, 640, 961, 1280, 1600, 100, 1279]
        heights = [1, 700, 240, 1024, 50, 719, 600, 1200, 999, 480]
        for i in range(50):
            run(["xdotool", "windowsize", wid, str(widths[i % 10]), str(heights[i * 3 % 10])])
            if i % 10 == 9:
                time.sleep(0.1)  # the resizes come in bursts of ten, a tenth of a second apart
        alive(p, "50 resizes")

        run(["xdotool", "windowunmap", wid])
        check(wait_until(lambda: map_state(wid) == "IsUnMapped", 3) is not None, "the window is hidden (unmapped)")
        time.sleep(0.3)  # it stays hidden a while
        run(["xdotool", "windowmap", wid])
        check(wait_until(lambda: map_state(wid) == "IsViewable", 3) is not None, "the window is shown again (mapped)")
        alive(p, "hidden and shown")

        root = re.search(r"Window id: (0x[0-9a-f]+)", run(["xwininfo", "-root"]).stdout).group(1)
        run(["xdotool", "windowfocus", "--sync", root])
        focus = run(["xdotool", "getwindowfocus"]).stdout.strip()
        check(focus != str(int(wid)), "the focus leaves the window")
        run(["xdotool", "windowfocus", "--sync", wid])
        focus = run(["xdotool", "getwindowfocus"]).stdout.strip()
        check(focus == str(int(wid)), "the focus comes back")
        alive(p, "focus lost and regained")

        run(["xdotool", "windowmove", wid, "0", "0"])  # all of it on the screen, for the shots
        run(["xdotool", "windowsize", wid, "1280", "720"])
        wait_until(lambda: window_size(wid) == (1280, 720), 3)
        s = shot_when(wid, lambda s: menu_exact(s) and s.bars_black(), 5)
        check(s is not None, "at 1280x720 the menu is exact, centred between black bars")
        run(["xdotool", "windowsize", wid, "960", "720"])
        wait_until(lambda: window_size(wid) == (960, 720), 3)
        check(shot_when(wid, menu_exact, 5) is not None, "at 960x720 the menu is exact")

        wm = start_window_manager()
        if wm:
            try:
                managed(p, wid)
            finally:
                wm.terminate()
                wm.wait()
        key("2")
        check(shot_when(wid, lambda s: s.console(135, 100, 320) == RED, 10) is not None,
              "keys still work: 2 shows the red trapezoid")
        report = p.crash_report()
        check(not report, f"no crash report ({report!r})")
    finally:
        p.stop()


def managed(p, wid):
    """Under the window manager: minimised and restored, full screen and back."""
    run(["xdotool", "windowactivate", "--sync", wid])
    before, screen = window_size(wid), screen_size()
    run(["xdotool", "windowminimize", wid])
    check(wait_until(lambda: map_state(wid) != "IsViewable", 5) is not None,
          f"the window is minimised (map state {map_state(wid)})")
    alive(p, "minimised")
    run(["xdotool", "windowactivate", "--sync", wid])
    check(wait_until(lambda: map_state(wid) == "IsViewable", 5) is not None, "the window is restored")
    check(shot_when(wid, menu_exact, 5) is not None, "restored: the menu is exact")
    full_screen_presses(wid, before, screen)
    alive(p, "full screen toggled")
    check(shot_when(wid, menu_exact, 5) is not None, "windowed again: the menu is exact")


def close_window(probe):
    r = run([probe, "close", "GIZZARD"])
    return float(r.stdout) if r.returncode == 0 else None


def walker_shown(s):
    return s.console(320, 107, 640) == GREY  # the walker's body


def shrug_held(s):
    return s.console(310, 104, 640) == GREY  # the left hand raised, held for a 2000-pass pause


def close(binary, probe, tmp):
    """The window closed as a window manager's close button does, in a
    tune, in a pause and while the program waits for a key."""
    cases = [
        ("during the farewell's beeps", "3", None, lambda p, wid: sounding(p)),
        ("during the walker's shrug", "15xs", walker_shown, lambda p, wid: shot_when(wid, shrug_held, 3)),
        ("while the main menu waits for a key", "", None, lambda p, wid: waiting(wid)),
    ]
    for what, keys, before_last, moment in cases:
        p, wid = start(binary, tmp)
        try:
            if not wid:
                continue
            if not check(enter(wid, keys, before_last), f"{what}: the screen was reached"):
                continue
            if not check(moment(p, wid), f"{what}: the moment is seen"):
                continue
            sent = close_window(probe)
            if check(sent is not None, f"{what}: the close request is sent"):
                ended_cleanly(p, sent, f"closed {what}")
        finally:
            p.stop()


def at_walk(wid):
    """From the main menu into the walk, until the walker is shown."""
    if not check(wid is not None and enter(wid, "15x", None), "the walk was reached"):
        return False
    return check(shot_when(wid, walker_shown, 10) is not None, "the walker is shown")


WAITS = {"1": games_menu_drawn,
         "5": lambda s: s.cell_lit(11, 1, RED),  # the walk's last instruction
         "x": walker_shown}


def enter(wid, keys, before_last):
    """Types the keys of a key script, each once the screen it goes to waits
    (its picture shown and standing still); before the last, waits until
    `before_last` holds."""
    keys = list(keys)
    for i, k in enumerate(keys):
        last = i == len(keys) - 1
        if last and before_last and not shot_when(wid, before_last, 10):
            return False
        press(k)
        if last:
            break
        if k in WAITS and not shot_when(wid, WAITS[k], 10):
            return False
        if not waiting(wid):
            return False
    return True


def signals(binary, probe, tmp):
    """SIGTERM and SIGINT, each during the beeps and while waiting for a key."""
    for sig in (signal.SIGTERM, signal.SIGINT):
        for what, keys in (("during the farewell's beeps", "3"), ("while the main menu waits", "")):
            p, wid = start(binary, tmp)
            try:
                if not wid:
                    continue
                if keys:
                    press(keys)
                if not check(sounding(p) if keys else waiting(wid), f"{sig.name} {what}: the moment is seen"):
                    continue
                sent = time.monotonic()
                p.proc.send_signal(sig)
                ended_cleanly(p, sent, f"{sig.name} {what}")
            finally:
                p.stop()


def takes(span, since, low, high, what):
    """Checks that the span of a timed shot, measured from `since`, can lie within [low, high]."""
    early, late = span[0] - since, span[1] - since
    check(late >= low and early <= high,
          f"{what} (it came {early:.2f} to {late:.2f} s after; allowed {low:.2f} to {high:.2f} s)")


def no_audio(binary, probe, tmp):
    """No sound device: silence, with every beep and note taking its time."""
    p, wid = start(binary, tmp, {"SDL_AUDIODRIVER": "nonexistent"})
    try:
        if not wid:
            return
        t0 = time.monotonic()  # the press can come no sooner
        key("3")
        t1 = timed_shot(wid, prompt_shown, 15)
        beeps = 18 * BELL_CYCLE_S
        if check(t1 is not None, "no sound device: the farewell reaches its prompt"):
            takes(t1, t0, 0.9 * beeps, beeps + 0.7, f"its 18 beeps take their {beeps:.2f} s")
        run(["xdotool", "type", "--delay", "30", "cheese"])
        t2 = time.monotonic()
        key("Return")
        t3 = timed_shot(wid, lambda s: s.has(RED), 10)
        tune = 2 * NOTE_S
        if check(t3 is not None, "cheese: YAY is shown"):
            takes(t3, t2, 0.9 * tune, tune + 0.3, f"the tune c f takes its {tune:.2f} s")
        key("space")
        status = p.exit_status(5)
        check(status == 0, f"a key after the end exits with status 0 (got {status})")
        report = p.crash_report()
        check(not report, f"no crash report ({report!r})")
    finally:
        p.stop()


def held_key(binary, probe, tmp):
    """Keypad 8 held for 2 s in the walk, repeated 60 times a second (a fast
    desktop setting), faster than the walker steps. The walker must stop
    about when the key is released, not work off a queue of repeats."""
    p, wid = start(binary, tmp)
    try:
        if not at_walk(wid):
            return
        still = settled(wid, 0.5, 5)
        before = Shot(wid).data
        run(["xset", "r", "on"])
        run(["xset", "r", "rate", "250", "60"])
        run(["xdotool", "keydown", "KP_8"])
        time.sleep(2.0)  # the key is held this long
        run(["xdotool", "keyup", "KP_8"])
        released = time.monotonic()
        check(still is not None and Shot(wid).data != before, "holding keypad 8 walks")
        last = settled(wid, 1.5, 25)
        took = None if last is None else last - released
        # Without the rule the walker runs on for seconds; the margin is for screenshots on a busy machine.
        check(took is not None and took <= 1.5,
              f"the walker stops within 1.5 s of the release "
              f"(last step {'more than 25 s' if took is None else f'{took:.2f} s'} after it)")
        alive(p, "after the held key")
    finally:
        p.stop()


def recorded_s(p):
    try:
        return os.path.getsize(p.audio) / 2 / RATE
    except OSError:
        return 0.0


def full_queue(binary, probe, tmp):
    """400 shrugs and head scratches typed at once in the walk: each takes
    its pauses and makes no sound, so the 256 keys that fit wait their turn,
    and the keys that do not fit ring the bell, one bell at a time: as many
    bells as the overflow lasts bell lengths, at most, and at least one.
    Bells that follow each other with no gap make one stretch of sound,
    counted by its length. (The keys alternate: a key pressed again within a
    millisecond must not be taken for a held key's repeat, but that is the
    flood's to test.)"""
    p, wid = start(binary, tmp)
    try:
        if not at_walk(wid):
            return
        t0 = time.monotonic()
        r = subprocess.run(["xdotool", "type", "--delay", "0", "sh" * 200], capture_output=True, timeout=60)
        took = time.monotonic() - t0
        note(f"xdotool typed 400 keys in {took:.2f} s")
        check(r.returncode == 0, "xdotool typed them")

        # The recording runs on past the flood by a bell and more, so that every bell it rang is in.
        since = recorded_s(p)
        wait_until(lambda: recorded_s(p) >= since + BELL_S + 0.5, 10, 0.05)
        runs = [r for r in sound_runs(p.audio) if is_bell(r)]
        counts = [bells_in(r) for r in runs]
        note(f"bell stretches: {[f'{n / RATE * 1000:.1f} ms' for _, n, _ in runs]}")
        check(runs and None not in counts, "the sound is whole bells, none cut short or overlapping another")
        rung = sum(c or 0 for c in counts)
        most = 1 + int(took / BELL_S)
        check(1 <= rung <= most, f"keys that did not fit rang 1 to {most} bells, one at a time (got {rung})")
        others = [r for r in sound_runs(p.audio) if not is_bell(r)]
        check(not others, f"no other sound ({len(others)} stretches)")
        alive(p, "after the keys")
    finally:
        p.stop()


def closed_streams(binary, probe, tmp):
    """Started with standard input from /dev/null, standard output and error
    closed, and ALSA with no sound card: fds 1 and 2 must be /dev/null, not
    the X connection, and SIGTERM and a window close must still end it."""
    env = dict(os.environ, SDL_AUDIODRIVER="alsa", ALSA_CONFIG_PATH=os.path.join(tmp, "no-alsa.conf"))
    with open(env["ALSA_CONFIG_PATH"], "w") as f:
        f.write("pcm.!default { type hw card 99 }\n")
    for how in ("SIGTERM", "close"):
        proc = subprocess.Popen(["sh", "-c", 'exec "$0" </dev/null >&- 2>&-', binary], env=env)
        try:
            wid = stable_window(30)
            if not check(wid is not None, f"{how}: the window appears with the standard streams closed"):
                continue
            fds = {fd: os.readlink(f"/proc/{proc.pid}/fd/{fd}") for fd in (0, 1, 2)}
            check(all(v == "/dev/null" for v in fds.values()), f"{how}: fds 0, 1 and 2 are /dev/null ({fds})")
            check(shot_when(wid, title_shown, 15) is not None, f"{how}: the title is shown")
            if how == "SIGTERM":
                sent = time.monotonic()
                proc.send_signal(signal.SIGTERM)
            else:
                sent = close_window(probe)
                check(sent is not None, "the close request is sent")
                sent = sent or time.monotonic()
            try:
                status = proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                status = None
            took = time.monotonic() - sent
            check(status == 0 and took <= 1.0,
                  f"{how}: the program ends at once with status 0 (status {status}, {took:.2f} s)")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


SCENARIOS = {"flood": flood, "desktop": desktop, "close": close, "signals": signals, "no_audio": no_audio,
             "held_key": held_key, "full_queue": full_queue, "closed_streams": closed_streams}


if __name__ == "__main__":
    run_scenario(__doc__, SCENARIOS)
