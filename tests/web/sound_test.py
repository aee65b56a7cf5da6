#!/usr/bin/env python3
"""The page's sound as it is heard: GIZZARD's web page in a Chromium with a
window on a private X server, its sound played into a private PulseAudio
server's null sink and recorded from the sink's monitor. Several farewells,
each on a fresh page: the 18 scolding beeps, then, each after a silence long
enough for the page to suspend its sound, a wrong word's 10 beeps and the
"c f" of "cheese". Every beep must be heard whole, 800 Hz for 220 ms, 30 ms
after the one before it in a burst; each note whole at its pitch for 450 ms
with 64 ms of silence after it; no tone split by silence; each burst as far
apart inside as the page scheduled it; and, after a silence, a key's first
tone heard soon after the key.

usage: sound_test.py PAGE_DIR [--required] [--farewells N] [--load N] [--keep DIR]
  --load N     N busy loops on the machine while it plays (for measuring)
  --keep DIR   the recordings (48 kHz signed 16-bit mono) are kept in DIR
Exit 77 (skipped) when Xvfb, PulseAudio or parec is missing, or when
Chromium or the built page is missing unless --required is given."""

import argparse
import array
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import devtools  # noqa: E402
import page_test  # noqa: E402
import tones  # noqa: E402
from page_test import STATE, check  # noqa: E402
from tunes_test import Writes, pulse_env  # noqa: E402

TOLERANCE_S = 0.003
FAREWELL_HZ = tones.tune_hz("c f")
# Bursts of beeps with nothing between them: the three scolding lines' and the wrong word's.
BURSTS = [6, 6, 6, 10]
# From a key to its first tone heard: the program's poll, the sound
# restarting after a silence, the page's lead, and the server's latency.
KEY_TO_SOUND_S = 0.25
HZ_TOLERANCE = 0.01
JOIN_SAMPLES = 24  # half a millisecond
EDGE_S = 0.005


def start_x():
    """A private X server; returns (process, display) or None."""
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        proc.wait()
        return None
    return proc, ":" + number


def busy():
    while True:
        pass


def pitch_of(run):
    """The expected pitch a stretch of sound is at, or None."""
    for hz in [tones.BELL_HZ] + FAREWELL_HZ:
        if abs(run[2] - hz) <= hz * HZ_TOLERANCE:
            return hz
    return None


def rising_zeros(samples, lo, hi):
    """Where the wave rises through zero, to a fraction of a sample. A rise
    may pass through a sample of exactly zero (a square wave resampled on its
    way lands midway between its two levels), so it is taken from the last
    sample below zero to the first above."""
    rises, below = [], None
    for j in range(lo, hi):
        if samples[j] < 0:
            below = j
        elif samples[j] > 0 and below is not None:
            rises.append(below + (j - below) * samples[below] / (samples[below] - samples[j]))
            below = None
    return rises


def heard_runs(path):
    """The stretches of sound in a recording, as tones.sound_runs finds them,
    with the single zero samples inside them taken as sound (a wave resampled
    on its way may pass through zero on a sample, and a fading edge may leave
    one sample after a zero; any dropout lasts longer), each with its pitch
    timed away from its edges, which fade in and out."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    spans = []
    for first, length, _ in tones.sound_runs(path):
        if spans and first - sum(spans[-1]) < JOIN_SAMPLES:
            spans[-1][1] = first + length - spans[-1][0]
        else:
            spans.append([first, length])
    edge = round(EDGE_S * tones.RATE)
    runs = []
    for first, length in spans:
        lo, hi = first + edge, first + length - edge
        rises = rising_zeros(samples, lo, hi)
        hz = (len(rises) - 1) * tones.RATE / (rises[-1] - rises[0]) if len(rises) >= 2 else 0.0
        runs.append((first, length, hz))
    return runs


def whole(run):
    """A stretch that is one whole bell or note: its pitch and its length."""
    hz = pitch_of(run)
    want = tones.BELL_S if hz == tones.BELL_HZ else tones.SOUNDING_S
    return hz is not None and abs(run[1] / tones.RATE - want) <= TOLERANCE_S


def ms(seconds):
    return "%.1f" % (seconds * 1000)


class Farewell:
    """One farewell on a fresh page, recorded into `path`."""

    def __init__(self, browser, url, env, path):
        self.b, self.path = browser, path
        self.recorder = subprocess.Popen(["parec", "-d", "gz.monitor", "--format=s16le", "--rate=48000",
                                          "--channels=1", "--raw", "--latency-msec=10", path], env=env)
        self.writes = Writes(path)
        self.keys = {}
        try:
            self.play(url)
        finally:
            self.writes.stop()
            self.recorder.terminate()
            self.recorder.wait()

    def key(self, page, name, events, last=False):
        """The keys, the last of them noted as `name` when it is sent; with
        `last`, the key that ends the program, whose wait never comes."""
        page.type(events[:-1])
        self.keys[name] = time.monotonic()
        if last:
            devtools.press(self.b, events[-1])
        else:
            page.type(events[-1:])

    def silent(self):
        self.b.until("%s.audio == 'suspended'" % STATE, 10)

    def play(self, url):
        page = page_test.Page(self.b, url)
        page.type([devtools.char_event(" ")])
        self.key(page, "3", [devtools.char_event("3")])
        self.silent()
        self.key(page, "wrong word", page_test.script_events("x\r"))
        self.silent()
        self.key(page, "cheese", page_test.script_events("cheese\r"), last=True)
        self.b.until("%s.ended" % STATE, 30)
        self.silent()  # a second after the last tone, by which time all of it is heard
        self.schedule = page.state("tones")

    def analyse(self, n):
        runs = heard_runs(self.path)
        self.soon_after_keys(runs)
        want = [tones.BELL_HZ] * sum(BURSTS) + FAREWELL_HZ
        broken = [(i, r) for i, r in enumerate(runs) if not whole(r)]
        for i, r in broken:
            gap = (r[0] - runs[i - 1][0] - runs[i - 1][1]) / tones.RATE if i else 0
            print("   farewell %d: %s ms at %.0f Hz, %s ms after the sound before it"
                  % (n, ms(r[1] / tones.RATE), r[2], ms(gap)), flush=True)
        self.damaged = max(0, len(want) - (len(runs) - len(broken)))
        check(not broken, "farewell %d: every tone heard whole, none split by silence (%d of %d damaged)"
              % (n, self.damaged, len(want)))
        got = [round(r[2]) for r in runs]
        in_order = len(runs) == len(want) and all(pitch_of(r) == hz for r, hz in zip(runs, want))
        check(in_order, "farewell %d: %d beeps of %g Hz, then %s Hz (got %d tones: %s)"
              % (n, sum(BURSTS), tones.BELL_HZ, FAREWELL_HZ, len(runs), got))
        if not in_order:
            return
        beeps, notes = runs[:sum(BURSTS)], runs[sum(BURSTS):]
        lengths = [r[1] / tones.RATE for r in beeps]
        check(all(abs(x - tones.BELL_S) <= TOLERANCE_S for x in lengths),
              "farewell %d: every beep sounds %s ms ± 3 (%s to %s)"
              % (n, ms(tones.BELL_S), ms(min(lengths)), ms(max(lengths))))
        gaps, at = [], 0
        for size in BURSTS:
            gaps += [(b[0] - a[0] - a[1]) / tones.RATE for a, b in zip(beeps[at:at + size], beeps[at + 1:at + size])]
            at += size
        check(all(abs(g - tones.BELL_GAP_S) <= TOLERANCE_S for g in gaps),
              "farewell %d: beeps in a burst are %s ms ± 3 apart (%s to %s)"
              % (n, ms(tones.BELL_GAP_S), ms(min(gaps)), ms(max(gaps))))
        note_lengths = [r[1] / tones.RATE for r in notes]
        silence = (notes[1][0] - notes[0][0] - notes[0][1]) / tones.RATE
        check(all(abs(x - tones.SOUNDING_S) <= TOLERANCE_S for x in note_lengths)
              and abs(silence - tones.SILENT_S) <= TOLERANCE_S,
              "farewell %d: \"c f\" as notes of %s ms ± 3 with %s ms ± 3 between (%s, %s; %s)"
              % (n, ms(tones.SOUNDING_S), ms(tones.SILENT_S), ms(note_lengths[0]), ms(note_lengths[1]), ms(silence)))
        self.against_schedule(n, runs)
        self.check_soon(n)

    def against_schedule(self, n, runs):
        """Within each stretch of sound that followed one key, the tones are
        heard as far from its first tone as the page placed them."""
        sounding = [t for t in self.schedule if t["hz"] > 0]
        groups = [(0, sum(BURSTS[:3])), (sum(BURSTS[:3]), sum(BURSTS)), (sum(BURSTS), len(runs))]
        worst = 0.0
        ok = len(sounding) == len(runs)
        for first, end in groups if ok else []:
            for i in range(first, end):
                placed = sounding[i]["start"] - sounding[first]["start"]
                heard = (runs[i][0] - runs[first][0]) / tones.RATE
                worst = max(worst, abs(heard - placed))
        check(ok and worst <= TOLERANCE_S, "farewell %d: the page placed %d tones; each heard where it was placed "
              "from the first after its key, to within 3 ms (worst %s ms)" % (n, len(sounding), ms(worst)))

    def soon_after_keys(self, runs):
        """How long after each key its first tone was heard."""
        heard = [self.writes.written_at(r[0]) for r in runs]
        late = {}
        for name, at in self.keys.items():
            late[name] = next((t - at for t in heard if t is not None and t > at), None)
        self.late = late
        return late

    def check_soon(self, n):
        """The keys that sound after a silence in which the page suspended its
        audio. (The first sound of a page also starts its audio context, and
        in a new browser the browser's own sound service.)"""
        late = {k: v for k, v in self.late.items() if k != "3"}
        check(all(v is not None and v <= KEY_TO_SOUND_S for v in late.values()),
              "farewell %d: after a silence, a key's first tone is heard within %g s of it (%s)"
              % (n, KEY_TO_SOUND_S, ", ".join("%s %s" % (k, "never" if v is None else "%s ms" % ms(v))
                                              for k, v in late.items())))


def missing_tools():
    gone = [t for t in ("Xvfb", "pulseaudio", "pactl", "parec") if not shutil.which(t)]
    if gone:
        print("SKIP: missing %s (apt-get install xvfb pulseaudio pulseaudio-utils)" % ", ".join(gone))
        return True
    return False


def main():
    ap = argparse.ArgumentParser(usage=__doc__)
    ap.add_argument("page")
    ap.add_argument("--required", action="store_true")
    ap.add_argument("--farewells", type=int, default=3)
    ap.add_argument("--load", type=int, default=0)
    ap.add_argument("--keep", help="a folder to keep the recordings in")
    args = ap.parse_args()
    skip = page_test.missing(args.page)
    if skip is not None:
        return skip
    if missing_tools():
        return 77
    loads = [multiprocessing.Process(target=busy, daemon=True) for _ in range(args.load)]
    for p in loads:
        p.start()
    x = server = browser = web = None
    with tempfile.TemporaryDirectory() as tmp:
        try:
            x = start_x()
            started = pulse_env(tmp) if x else None
            if not started:
                check(False, "the X server and the PulseAudio server start")
                return 1
            env, server = started
            # Only the private server: not one that the environment names.
            env["PULSE_SERVER"] = "unix:" + os.path.join(env["PULSE_RUNTIME_PATH"], "native")
            web = devtools.Server(args.page)
            browser = devtools.Browser(devtools.find_chromium(), dict(env, DISPLAY=x[1]))
            for domain in ("Runtime", "Log", "Page"):
                browser.call(domain + ".enable")
            late, damaged = [], []
            for n in range(1, args.farewells + 1):
                f = Farewell(browser, web.url + "index.html", env, os.path.join(args.keep or tmp, "farewell%d.raw" % n))
                f.analyse(n)
                late.append(f.late)
                damaged.append(f.damaged)
            for name in ("3", "wrong word", "cheese"):
                got = sorted(ms(v[name]) for v in late if v.get(name) is not None)
                print("   key %s to its first tone heard: %s ms" % (name, ", ".join(got)), flush=True)
            print("   damaged tones per farewell: %s" % damaged, flush=True)
            errors = browser.errors()
            check(not errors, "no error in the page's console %s" % (errors or ""))
        except (TimeoutError, RuntimeError) as e:
            check(False, str(e))
        finally:
            if browser:
                browser.close()
            if web:
                web.close()
            for proc in (server, x[0] if x else None):
                if proc is not None:
                    proc.terminate()
                    proc.wait()
            for p in loads:
                p.terminate()
    failures = page_test.failures
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
