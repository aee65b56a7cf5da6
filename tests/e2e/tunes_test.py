#!/usr/bin/env python3
"""GIZZARD's tunes and bells as a sound device really plays them: the program
in a real X window, driven by real key presses, its sound recorded by SDL's
disk audio driver (or, with --pulse, from a PulseAudio null sink's monitor),
with the device buffer chosen by GIZZARD_AUDIO_FRAMES. Every note of a tune
must sound 0.450 s and be followed by 0.064 s of silence. Through PulseAudio
the farewell's bells, as heard and on the wall clock, keep console time to
within 2 %. Every key is pressed once, when the screen waits for it, and
must count.

usage: tunes_test.py [--frames N] [--delay MS] [--pulse] path/to/gizzard SCENE...
  SCENE: win, loss (the piano's tunes), farewell (its bells and "c f"),
         mute (F10 silences the bells of a wrong word, F10 again brings them back),
         quiet (with --pulse: at the prompt the sound device closes once
         nothing has sounded for a while, and a wrong word's ten bells open it
         again, whole and soon after the Enter key)
  --delay MS  the disk driver's wait per buffer (SDL_DISKAUDIODELAY): a slower
              or faster device than the wall clock"""

import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

from tones import (BELL_CYCLE_S, BELL_GAP_S, BELL_S, DRAW_CALL_S, RATE, SILENT_S, SOUNDING_S, is_bell, sound_runs,
                   tune_hz)
from xwin import (GREY, RED, YELLOW, check, failures, note, run, shot_when, settled, timed_shot, start, key,
                  menu_drawn, games_menu_drawn, prompt_row, prompt_shown, typed_count)

GREEN = 0x00AA00
TOLERANCE_S = 0.003
TUNES = {"win": tune_hz("c f a f a d"), "loss": tune_hz("d f d f"), "farewell": tune_hz("c f")}
REAL_TIME = 0.02  # how far real time may stray from console time through PulseAudio
CLOSED_WITHIN_S = 5  # the device closes once it has played nothing for a second
# The device buffer the program chooses through PulseAudio, whose stream
# holds one buffer in all.
PULSE_FRAMES = 4096


def reopened_bell_s(frames):
    """From the Enter key to the first bell heard, with the device opened
    again: its start (0.15 s), one device buffer and a margin (25 ms) of lead,
    and the server's latency, one buffer."""
    return 0.15 + 2 * frames / RATE + 0.025


# Console time from the main menu's "3" to the farewell's prompt: its 18
# bells, and 28 drawing calls (the cleared screen, 26 lines and the "? ").
PROMPT_AFTER_S = 18 * BELL_CYCLE_S + 28 * DRAW_CALL_S


def press_once(wid, name, shows, what, timeout=10):
    """One press of a key at a screen that waits for it; it must count."""
    key(name)
    return check(shot_when(wid, shows, timeout) is not None, what)


def scene_shown(s):
    return s.console(160, 100, 320) == GREEN


def last_line(colour):
    """Row 12 of the 40-column piano screen begins in the colour: its ending's "press any key" line."""
    return lambda s: s.cell_lit(12, 1, colour, 40) and s.cell_lit(12, 2, colour, 40)


def piano(wid, moves, name):
    """From the games menu: the piano game, the moves, its tune, back to the games menu."""
    key("2")
    if not check(shot_when(wid, lambda s: s.has(RED), 10) is not None, f"{name}: the piano's instruction page"):
        return False
    # The page drains keys typed ahead once it is printed: a key counts when its picture stands still.
    if not check(settled(wid, 0.3, 10) is not None, f"{name}: the instruction page waits"):
        return False
    if not press_once(wid, "space", scene_shown, f"{name}: one key, the piano's scene"):
        return False
    # Every move waits its turn in the queue, and every one counts.
    run(["xdotool", "type", "--delay", "40", moves])
    ending = (lambda s: s.has(YELLOW)) if name == "win" else (lambda s: s.has(RED))
    if not check(shot_when(wid, ending, 20) is not None, f"{name}: {len(moves)} moves, the ending's text"):
        return False
    # The tune, and for the loss the lid, come before the ending's last line;
    # after the loss's line the program drains keys, then kicks the legs.
    s = shot_when(wid, last_line(GREY if name == "win" else RED), 20)
    if not check(s is not None, f"{name}: after the tune, \"press any key\""):
        return False
    if name == "loss" and not check(shot_when(wid, lambda t: t.data != s.data, 5) is not None,
                                    "loss: the legs kick"):
        return False
    return press_once(wid, "space", games_menu_drawn, f"{name}: one key, back to the games menu")


def new_prompt(s):
    """A prompt with nothing typed yet, under the insult's "You typed" line."""
    row = prompt_row(s)
    return row is not None and row > 1 and s.cell_lit(row - 1, 1, GREY) and typed_count(s) == 0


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


def at_prompt(wid, heard, timeline):
    """From the main menu to the farewell's prompt, after its eighteen bells;
    notes when the prompt was seen and when each sample was heard (written
    by the disk driver or received from PulseAudio)."""
    writes = Writes(heard)
    t0 = timeline["key"] = time.monotonic()  # the press can come no sooner
    key("3")
    span = timed_shot(wid, prompt_shown, 30)
    timeline["writes"] = writes  # kept on: the last bell may be heard after the prompt shows
    if span:
        timeline["prompt"] = span
        timeline["prompt_span"] = (span[0] - t0, span[1] - t0)
    return check(span is not None, "the farewell asks for a word")


def word(wid, text, then, what):
    """Types a word at the prompt, once it shows it all, then Enter; waits until `then` shows."""
    run(["xdotool", "type", "--delay", "30", text])
    if not check(shot_when(wid, lambda s: typed_count(s) == len(text), 5) is not None, f"{text!r} is typed"):
        return False
    key("Return")
    return check(shot_when(wid, then, 15) is not None, what)


def streams(env):
    """How many sound streams play into the private PulseAudio server."""
    out = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=env, capture_output=True, text=True).stdout
    return len(out.splitlines())


def quiet_word(wid, heard, env, timeline):
    """At the prompt, silent: the program's sound stream goes once nothing
    has sounded for a while; then a wrong word, whose bells bring it back.
    Notes when the Enter key was pressed and when each sample was heard."""
    deadline = time.monotonic() + CLOSED_WITHIN_S
    while streams(env) > 0 and time.monotonic() < deadline:
        time.sleep(0.05)
    if not check(streams(env) == 0, f"silent at the prompt, the sound device closes within {CLOSED_WITHIN_S} s"):
        return False
    run(["xdotool", "type", "--delay", "30", "x"])
    if not check(shot_when(wid, lambda s: typed_count(s) == 1, 5) is not None, "'x' is typed"):
        return False
    writes = Writes(heard)
    timeline["enter"] = time.monotonic()
    key("Return")
    shown = shot_when(wid, new_prompt, 15)
    timeline["quiet_writes"] = writes
    return check(shown is not None, "a wrong word after the silence: ten bells and a new prompt")


def drive(binary, tmp, scenes, env, timeline, heard):
    p, wid = start(binary, tmp, env, at_menu=False)
    try:
        if not wid:
            return None
        if not press_once(wid, "space", menu_drawn, "one key at the title: the main menu"):
            return None
        piano_scenes = [s for s in scenes if s in ("win", "loss")]
        if piano_scenes:
            if not press_once(wid, "1", games_menu_drawn, "the games menu"):
                return None
            for s in piano_scenes:
                if not piano(wid, "6" * 43 if s == "win" else "4" * 8, s):
                    return None
            if not press_once(wid, "6", menu_drawn, "back to the main menu"):
                return None
        if "farewell" in scenes or "mute" in scenes or "quiet" in scenes:
            if not at_prompt(wid, heard or p.audio, timeline):
                return None
            if "quiet" in scenes and not quiet_word(wid, p.audio if heard is None else heard, env, timeline):
                return None
            if "mute" in scenes:
                key("F10")
                if not word(wid, "x", new_prompt, "F10, a wrong word: ten bells, silenced, and a new prompt"):
                    return None
                key("F10")
                if not word(wid, "y", new_prompt, "F10 again, a wrong word: ten bells and a new prompt"):
                    return None
            word(wid, "cheese", lambda s: s.has(RED), "cheese: YAY")
        key("space")
        p.exit_status(5)
    finally:
        p.stop()
    return p.audio


def silences(runs):
    """(run, silence after it in seconds or None for the last)."""
    return [(r, (runs[i + 1][0] - r[0] - r[1]) / RATE if i + 1 < len(runs) else None) for i, r in enumerate(runs)]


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


def real_time(bells, timeline):
    """Through PulseAudio, whose null sink plays on the system's clock: the
    scolding's bells as heard, and the program's way to its prompt on the
    wall clock, keep console time to within REAL_TIME."""
    # 18 bells, the gaps between them, and the two lines printed between the three bursts of six.
    console = 18 * BELL_S + 17 * BELL_GAP_S + 4 * DRAW_CALL_S
    first = bells[0][0][0]
    scolding = [r for r, _ in bells if r[0] - first <= (console + 0.5) * RATE]
    last, length, _ = scolding[-1]
    heard = (last + length - first) / RATE
    off = heard / console - 1
    check(abs(off) <= REAL_TIME, f"the 18 bells as heard take {heard:.3f} s, console time {console:.3f} s "
                                 f"({off * 100:+.2f} %, within {REAL_TIME * 100:g} %)")
    writes = timeline.get("writes")
    heard_at = writes.written_at(first) if writes else None
    if heard_at is not None:
        note(f"the first bell was heard {heard_at - timeline['key']:.3f} s after the key 3")
    span = timeline.get("prompt_span")
    if span:
        low, high = PROMPT_AFTER_S * (1 - REAL_TIME), PROMPT_AFTER_S * (1 + REAL_TIME)
        check(span[1] >= low and span[0] <= high,
              f"from the key 3 to the prompt {span[0]:.3f} to {span[1]:.3f} s of real time, console time "
              f"{PROMPT_AFTER_S:.3f} s ({(span[0] / PROMPT_AFTER_S - 1) * 100:+.2f} to "
              f"{(span[1] / PROMPT_AFTER_S - 1) * 100:+.2f} %, within {REAL_TIME * 100:g} %)")


def analyse(path, scenes, timeline, pulse):
    runs = sound_runs(path)
    marked = silences(runs)
    bells = [(r, g) for r, g in marked if is_bell(r)]
    notes = [(r, g) for r, g in marked if not is_bell(r)]
    words = "farewell" in scenes or "mute" in scenes or "quiet" in scenes
    tunes = [s for s in ("win", "loss") if s in scenes] + (["farewell"] if words else [])
    want_notes = sum(len(TUNES[t]) for t in tunes)
    if not check(len(notes) == want_notes, f"{want_notes} notes were recorded (got {len(notes)})"):
        return
    at = 0
    for t in tunes:
        n = len(TUNES[t])
        check_tune(t, notes[at:at + n], notes[at + n - 1][1])
        at += n
    if words:
        wrong_words = [s for s in ("quiet", "mute") if s in scenes]
        want_bells = 18 + 10 * len(wrong_words)
        check(len(bells) == want_bells, f"{want_bells} bells were recorded (got {len(bells)})")
        lengths = [r[1] / RATE for r, _ in bells]
        check(all(abs(x - BELL_S) <= TOLERANCE_S for x in lengths), f"every bell sounds {BELL_S * 1000:.0f} ms ± 3")
        # Bells in a row, six to each scolding line and ten to a wrong word.
        runs_of = [6, 6, 6] + [10] * len(wrong_words)
        gaps, at = [], 0
        for n in runs_of:
            gaps += [g for _, g in bells[at:at + n - 1]]
            at += n
        print(f"   bells: silences {' '.join(f'{x * 1000:.1f}' for x in gaps)} ms", flush=True)
        check(all(g is not None and abs(g - BELL_GAP_S) <= TOLERANCE_S for g in gaps),
              f"bells in a row are {BELL_GAP_S * 1000:.0f} ms ± 3 apart")
        writes = timeline.get("writes")
        if writes and "prompt" in timeline and len(bells) >= 18:
            # While they sound, the program keeps the device's time, not the
            # wall clock's: the prompt after them shows once the device has
            # written (or the sound server played) the last bell, to within a
            # buffer.
            last, _ = bells[17]
            done = writes.written_at(last[0] + last[1])
            early, late = ((t - done for t in timeline["prompt"]) if done is not None else (None, None))
            check(done is not None and late >= -0.15 and early <= 0.4,
                  "the prompt after the bells shows when the device has played them "
                  f"({'never written' if done is None else f'{early:+.2f} to {late:+.2f} s'}; "
                  "allowed -0.15 to +0.40 s)")
        if pulse and len(bells) >= 18:
            real_time(bells, timeline)
        quiet_writes = timeline.get("quiet_writes")
        if quiet_writes and len(bells) >= 28:
            # The device opened again for the first of the ten bells: it is
            # whole (checked above with the others) and heard soon after Enter.
            heard_at = quiet_writes.written_at(bells[18][0][0])
            late = None if heard_at is None else heard_at - timeline["enter"]
            most = reopened_bell_s(timeline["frames"])
            check(late is not None and late <= most,
                  "after the silence, the first bell is heard "
                  f"{'never' if late is None else f'{late:.3f} s'} after Enter (at most {most:.3f} s)")
        if "mute" in scenes and len(bells) == want_bells:
            # The ten muted bells still took their time: 2.5 s between the
            # last scolding bell and the first audible bell of the second word.
            quiet = bells[want_bells - 11][1]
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
    ap.add_argument("--frames", type=int)
    ap.add_argument("--delay", type=int)
    ap.add_argument("--pulse", action="store_true")
    ap.add_argument("binary")
    ap.add_argument("scenes", nargs="+", choices=["win", "loss", "farewell", "mute", "quiet"])
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    print(f"device buffer {args.frames or 'the standard'} frames, "
          + ("PulseAudio null sink" if args.pulse else f"disk driver (delay {args.delay or 'standard'} ms)"),
          flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        env = {} if args.frames is None else {"GIZZARD_AUDIO_FRAMES": str(args.frames)}
        if args.delay is not None:
            env["SDL_DISKAUDIODELAY"] = str(args.delay)
        server = recorder = None
        recording = os.path.join(tmp, "recorded.raw")
        timeline = {"frames": args.frames or (PULSE_FRAMES if args.pulse else 2048)}
        if args.pulse:
            started = pulse_env(tmp)
            if started is None:
                print("PulseAudio did not start: skipped")
                sys.exit(77)
            penv, server = started
            env = dict(penv, SDL_AUDIODRIVER="pulseaudio", **env)
            recorder = subprocess.Popen(["parec", "-d", "gz.monitor", "--format=s16le", "--rate=48000",
                                         "--channels=1", "--raw", "--latency-msec=10", recording], env=penv)
        try:
            audio = drive(binary, tmp, args.scenes, env, timeline, recording if args.pulse else None)
        finally:
            for writes in (timeline.get("writes"), timeline.get("quiet_writes")):
                if writes is not None:
                    writes.stop()
            for proc in (recorder, server):
                if proc is not None:
                    proc.terminate()
                    proc.wait()
        if audio is not None:
            analyse(recording if args.pulse else audio, args.scenes, timeline, args.pulse)
    if failures:
        print(f"{len(failures)} tune check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
