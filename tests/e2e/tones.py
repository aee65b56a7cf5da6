"""The console's bell and notes as the window tests, the page test and the
benchmarks measure them: the bell's pitch and length (and a drawing call's
cost) as console/clock.hpp sets them, the notes at the music strings' tempo
and articulation, and the stretches of sound in a recording of signed 16-bit
mono samples."""

import array
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RATE = 48000  # samples a second of every recording


def _clock():
    """The console's costs, as console/clock.hpp gives them."""
    with open(os.path.join(ROOT, "console", "clock.hpp")) as f:
        text = f.read().replace("'", "")

    def value(name):
        return float(re.search(r"\b%s = ([0-9.]+)" % name, text).group(1))

    return (value("bell_hz"), value("bell_tone_ns") / 1e9, value("bell_gap_ns") / 1e9,
            value("draw_call_ns") / 1e9)


BELL_HZ, BELL_S, BELL_GAP_S, DRAW_CALL_S = _clock()
BELL_CYCLE_S = BELL_S + BELL_GAP_S  # one beep() call

TEMPO = 120  # quarter notes a minute, never changed
NOTE_HZ = {"c": 1047, "d": 1175, "e": 1319, "f": 1397, "g": 1568, "a": 1760, "b": 1976}


def note_s(length=4, tempo=TEMPO):
    """A whole note of length n (4 a quarter) at tempo t, its silence included."""
    return 247 / (tempo * length)


NOTE_S = note_s()            # 0.5146 s
SOUNDING_S = NOTE_S * 7 / 8  # 0.450 s
SILENT_S = NOTE_S / 8        # 0.064 s


def tune_hz(notes):
    """The pitches of a tune of plain note letters, "c f a"."""
    return [NOTE_HZ[n] for n in notes.split()]


def sound_runs(path, rate=RATE):
    """Each stretch of sound in a recording: (first sample, length in samples,
    frequency in Hz). The frequency is timed from the first to the last
    rising zero crossing, each placed between its two samples."""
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
        freq = (len(rises) - 1) * rate / (rises[-1] - rises[0]) if len(rises) >= 2 else 0.0
        runs.append((i, j - i, freq))
        i = j
    return runs


def is_bell(run):
    return abs(run[2] - BELL_HZ) <= BELL_HZ / 100


def bells_in(run, rate=RATE):
    """How many bells a stretch at the bell's pitch holds, counted by its
    samples (bells back to back make one stretch), or None when its length is
    no whole number of bells (within 1 % of each)."""
    one = BELL_S * rate
    n = round(run[1] / one)
    return n if n >= 1 and abs(run[1] - n * one) <= n * one / 100 else None
