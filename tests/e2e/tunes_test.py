#!/usr/bin/env python3
"""GIZZARD's tunes and bells as a sound device really plays them: the program
in a real X window, driven by real key presses, its sound recorded by SDL's
disk audio driver (or, with --pulse, from a PulseAudio null sink's monitor),
with the device buffer chosen by GIZZARD_AUDIO_FRAMES. Every note of a tune
must sound 0.450 s and be followed by 0.064 s of silence.

usage: tunes_test.py [--frames N] [--delay MS] [--pulse] path/to/gizzard SCENE...
  SCENE: win, loss (the piano's tunes), farewell (its bells and "c f"),
         mute (F10 silences the bells of a wrong word, F10 again brings them back)
  --delay MS  the disk driver's wait per buffer (SDL_DISKAUDIODELAY): a slower
              or faster device than the wall clock"""

import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

from xwin import (RED, LIGHT_BLUE, YELLOW, RATE, check, failures, run, stable_window, Shot, shot_when, Program, key,
                  title_shown, menu_drawn, games_menu_drawn, sound_runs)

GREEN = 0x00AA00

# A quarter note at 120 a minute lasts 247 / 480 s: 7/8 of it sounds, 1/8 is silent.
NOTE_S = 247 / 480
SOUNDING_S = NOTE_S * 7 / 8  # 0.450 s
SILENT_S = NOTE_S / 8  # 0.064 s
TOLERANCE_S = 0.003
TUNES = {"win": [1047, 1397, 1760, 1397, 1760, 1175], "loss": [1175, 1397, 1175, 1397], "farewell": [1047, 1397]}
BELL_HZ, BELL_S, BELL_GAP_S = 800, 0.220, 0.030


def press_until(wid, name, pred, tries=20):
    """Presses the key until the picture shows `pred`: keys typed while the
    program is still busy may be swallowed."""
    for _ in range(tries):
        key(name)
        if shot_when(wid, pred, 1.0) is not None:
            return True
    return False


def scene_shown(s):
    return s.console(160, 100, 320) == GREEN


def piano(wid, moves, name):
    """From the games menu: the piano game, the moves, its tune, back to the games menu."""
    key("2")
    if not check(shot_when(wid, lambda s: s.has(RED), 10) is not None, f"{name}: the piano's instruction page"):
        return False
    if not check(press_until(wid, "space", scene_shown), f"{name}: the piano's scene"):
        return False
    run(["xdotool", "type", "--delay", "40", moves])
    # A move typed while the queue was full is lost: move on until the ending shows.
    ending = (lambda s: s.has(YELLOW)) if name == "win" else (lambda s: s.has(RED))
    if not check(press_until(wid, moves[0], ending, 20), f"{name}: the ending's text"):
        return False
    time.sleep(2.5)  # the tune (and the lid) take their time before a key counts
    return check(press_until(wid, "space", games_menu_drawn, 40), f"{name}: back to the games menu after the tune")


def prompt_shown(s):
    """The question mark of a prompt, in light blue, at the start of a row near the bottom."""
    return any(s.cell_lit(row, 1, LIGHT_BLUE) for row in range(20, 26))


class Writes:
    """When the disk driver wrote what: the recording's size, looked at every
    few milliseconds on the monotonic clock."""

    def __init__(self, path):
        self.path, self.seen, self.running = path, [], True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while self.running:
            try:
                self.seen.append((time.monotonic(), os.path.getsize(self.path) // 2))
            except OSError:
                pass
            time.sleep(0.003)

    def stop(self):
        self.running = False
        self.thread.join()

    def written_at(self, sample):
        return next((t for t, n in self.seen if n >= sample), None)


def at_prompt(wid, audio, timeline):
    """From the main menu to the farewell's prompt, after its eighteen bells;
    notes when the prompt was seen and when each sample was written."""
    writes = Writes(audio) if audio else None
    key("3")
    shown = shot_when(wid, prompt_shown, 30) is not None
    timeline["prompt"] = time.monotonic()
    if writes:
        writes.stop()
        timeline["writes"] = writes
    return check(shown, "the farewell asks for a word")


def word(text, settle):
    run(["xdotool", "type", "--delay", "30", text])
    key("Return")
    time.sleep(settle)


def drive(binary, tmp, scenes, env, timeline):
    p = Program(binary, tmp, env=env)
    try:
        wid = stable_window()
        if not check(wid is not None, "a window named GIZZARD appears"):
            return None
        run(["xdotool", "windowfocus", "--sync", wid])
        if not check(shot_when(wid, title_shown) is not None, "the title is shown"):
            return None
        if not check(press_until(wid, "space", menu_drawn), "the main menu"):
            return None
        piano_scenes = [s for s in scenes if s in ("win", "loss")]
        if piano_scenes:
            key("1")
            if not check(shot_when(wid, games_menu_drawn) is not None, "the games menu"):
                return None
            for s in piano_scenes:
                if not piano(wid, "6" * 43 if s == "win" else "4" * 8, s):
                    return None
            key("6")
            if not check(shot_when(wid, menu_drawn) is not None, "back to the main menu"):
                return None
        if "farewell" in scenes or "mute" in scenes:
            if not at_prompt(wid, None if "SDL_AUDIODRIVER" in env else p.audio, timeline):
                return None
            if "mute" in scenes:
                key("F10")
                word("x", 3.5)  # ten bells, silenced: 2.5 s
                key("F10")
                word("y", 3.5)  # ten bells again
            word("cheese", 2.0)
            check(Shot(wid).has(RED), "cheese: YAY")
        key("space")
        p.exit_status(5)
    finally:
        p.stop()
    return p.audio


def silences(runs):
    """(run, silence after it in seconds or None for the last)."""
    return [(r, (runs[i + 1][0] - r[0] - r[1]) / RATE if i + 1 < len(runs) else None) for i, r in enumerate(runs)]


def is_bell(r):
    return abs(r[2] - BELL_HZ) < 50


def check_tune(name, notes, after_last):
    """A tune's runs of sound: each note's pitch, 0.450 s of it, then 0.064 s of silence."""
    want = TUNES[name]
    freqs = [round(r[2]) for r, _ in notes]
    check(len(notes) == len(want) and all(abs(f - w) <= w / 100 for f, w in zip(freqs, want)),
          f"{name}: the tune's notes are {want} Hz (got {freqs})")
    lengths = [r[1] / RATE for r, _ in notes]
    gaps = [g for _, g in notes[:-1]]
    print(f"   {name}: notes {' '.join(f'{x * 1000:.1f}' for x in lengths)} ms; "
          f"silences {' '.join(f'{x * 1000:.1f}' for x in gaps)} ms", flush=True)
    check(all(abs(x - SOUNDING_S) <= TOLERANCE_S for x in lengths),
          f"{name}: every note sounds {SOUNDING_S * 1000:.0f} ms ± 3")
    check(all(abs(x - SILENT_S) <= TOLERANCE_S for x in gaps),
          f"{name}: every note is followed by {SILENT_S * 1000:.0f} ms ± 3 of silence")
    if after_last is not None:
        check(after_last >= SILENT_S - TOLERANCE_S, f"{name}: the last note's silence is not cut short")
    return gaps


def analyse(path, scenes, timeline):
    runs = sound_runs(path)
    marked = silences(runs)
    bells = [(r, g) for r, g in marked if is_bell(r)]
    notes = [(r, g) for r, g in marked if not is_bell(r)]
    tunes = [s for s in ("win", "loss") if s in scenes] + (["farewell"] if "farewell" in scenes or "mute" in scenes
                                                          else [])
    want_notes = sum(len(TUNES[t]) for t in tunes)
    if not check(len(notes) == want_notes, f"{want_notes} notes were recorded (got {len(notes)})"):
        return
    at = 0
    for t in tunes:
        n = len(TUNES[t])
        check_tune(t, notes[at:at + n], notes[at + n - 1][1])
        at += n
    if "farewell" in scenes or "mute" in scenes:
        want_bells = 18 + (10 if "mute" in scenes else 0)
        check(len(bells) == want_bells, f"{want_bells} bells were recorded (got {len(bells)})")
        lengths = [r[1] / RATE for r, _ in bells]
        check(all(abs(x - BELL_S) <= TOLERANCE_S for x in lengths), f"every bell sounds {BELL_S * 1000:.0f} ms ± 3")
        # Bells in a row, six to each scolding line and ten to a wrong word.
        runs_of = [6, 6, 6] + ([10] if "mute" in scenes else [])
        gaps, at = [], 0
        for n in runs_of:
            gaps += [g for _, g in bells[at:at + n - 1]]
            at += n
        print(f"   bells: silences {' '.join(f'{x * 1000:.1f}' for x in gaps)} ms", flush=True)
        check(all(g is not None and abs(g - BELL_GAP_S) <= TOLERANCE_S for g in gaps),
              f"bells in a row are {BELL_GAP_S * 1000:.0f} ms ± 3 apart")
        writes = timeline.get("writes")
        if writes and len(bells) >= 18:
            # While they sound, the program keeps the device's time, not the
            # wall clock's: the prompt after them shows once the device has
            # written the last bell (to within a screenshot and a buffer).
            last, _ = bells[17]
            done = writes.written_at(last[0] + last[1])
            late = timeline["prompt"] - done if done is not None else None
            check(late is not None and -0.15 <= late <= 0.4,
                  "the prompt after the bells shows when the device has played them "
                  f"({'never written' if late is None else f'{late:+.2f} s'})")
        if "mute" in scenes and len(bells) == 28:
            # The ten muted bells still took their time: 2.5 s between the
            # last scolding bell and the first audible bell of the second word.
            quiet = bells[17][1]
            check(quiet is not None and quiet >= 2.5, f"muted bells keep their time (a silence of {quiet:.2f} s)")


def pulse_env(tmp):
    """A private PulseAudio server with a null sink, recorded from its monitor.
    Returns (environment for the program, recorder, server) or None."""
    runtime = os.path.join(tmp, "pulse")
    os.makedirs(runtime, exist_ok=True)
    env = dict(os.environ, PULSE_RUNTIME_PATH=runtime, PULSE_STATE_PATH=runtime, HOME=tmp)
    server = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                               "--use-pid-file=no", "--system=no", "-L", "module-native-protocol-unix",
                               "-L", "module-null-sink sink_name=gz rate=48000 channels=1",
                               "-L", "module-always-sink"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(50):
        if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        server.kill()
        server.wait()
        return None
    return env, server


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--frames", type=int, default=2048)
    ap.add_argument("--delay", type=int)
    ap.add_argument("--pulse", action="store_true")
    ap.add_argument("binary")
    ap.add_argument("scenes", nargs="+", choices=["win", "loss", "farewell", "mute"])
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    print(f"device buffer {args.frames} frames, "
          + ("PulseAudio null sink" if args.pulse else f"disk driver (delay {args.delay or 'standard'} ms)"),
          flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        env = {"GIZZARD_AUDIO_FRAMES": str(args.frames)}
        if args.delay is not None:
            env["SDL_DISKAUDIODELAY"] = str(args.delay)
        server = recorder = None
        recording = os.path.join(tmp, "recorded.raw")
        timeline = {}
        if args.pulse:
            started = pulse_env(tmp)
            if started is None:
                print("PulseAudio did not start: skipped")
                sys.exit(77)
            penv, server = started
            env = dict(penv, SDL_AUDIODRIVER="pulseaudio", **env)
            recorder = subprocess.Popen(["parec", "-d", "gz.monitor", "--format=s16le", "--rate=48000",
                                         "--channels=1", "--raw", recording], env=penv)
        try:
            audio = drive(binary, tmp, args.scenes, env, timeline)
        finally:
            for proc in (recorder, server):
                if proc is not None:
                    proc.terminate()
                    proc.wait()
        if audio is not None:
            analyse(recording if args.pulse else audio, args.scenes, timeline)
    if failures:
        print(f"{len(failures)} tune check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
