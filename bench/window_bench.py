#!/usr/bin/env python3
"""Window benchmark: what GIZZARD costs in a real X window, beside two floors
on the same machine, a minimal SDL program (bench/empty_window.cpp: a window
that shows one picture through its surface, as GIZZARD's does), alone and
with an open 2048-frame audio device. It only reports; it never fails on a
figure.

  idle CPU (% of one core) at every wait for a key of a full tour, from 1.4 s
  into the wait (the sound device closes a second after the last tone)
  time from exec to the first frame, and peak resident memory after the tour
  key-to-frame latency for a menu key and a walker step, how much longer
  than its console time a tour takes in real time, and the largest gap
  between the two over the tour's silent stretches (the program built with
  the real-time loop's latency probe: gizzard-latency)
  tone length and pitch, and the silences between the notes of a tune and
  between bells in a row, from the tour's sound recorded by SDL's disk driver
  headless speed: console seconds simulated per real second over the tour

usage: bench/window_bench.py [--quick] [--runs N] [--seconds S] [--build DIR] [--before DIR]
                             [--load N] [--out FILE]
  --quick      one run, 1 s per wait, and one tour, of gizzard-latency, for
               the tour's figures and its real time (for CI)
  --runs N     runs of each measurement (default 3), the programs taking turns
  --seconds S  seconds of idle CPU per wait (default 5)
  --build DIR  the build to measure (default build/); the targets the bench
               needs are built there, gizzard-latency among them
  --before DIR an older build measured in the same runs, for a before and
               after table (with DIR/gizzard-latency, or else DIR-latency/gizzard
               built with -DGIZZARD_LATENCY_PROBE=ON)
  --load N     the tour also timed with N more processes that only spin
  --out FILE   also write the report, as a README section, to FILE
Runs under its own Xvfb (xvfb-run) when there is no display."""

import argparse
import os
import threading
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from keyscript import x_name  # noqa: E402
from tones import (BELL_HZ as BEEP_HZ, BELL_S as BEEP_S, BELL_GAP_S as BEEP_GAP_S, SOUNDING_S as NOTE_S,  # noqa: E402
                   SILENT_S as NOTE_GAP_S, RATE, is_bell, sound_runs, tune_hz)
from xwin import RED, Shot, key as press_key, stable_window, run  # noqa: E402

FRAME_MS = 1000 / 60
BELLS_PER_LINE = 6  # the farewell's bells after each scolding line
NOTES_HZ = tuple(sorted(set(tune_hz("c f a f a d"))))  # the notes of the tour's tunes
TOUR_TONES = 10 + 6 + 18 + 10 + 2  # clock kicks, piano tune, farewell beeps, wrong word, c f
# Before idle CPU is measured at a wait: the sound device closes a second after the last tone.
QUIET_S = 1.4


def reexec_under_xvfb():
    if os.environ.get("DISPLAY") or os.environ.get("GIZZARD_BENCH_XVFB"):
        return
    if not shutil.which("xvfb-run"):
        sys.exit("window_bench: no display and no xvfb-run")
    env = dict(os.environ, GIZZARD_BENCH_XVFB="1")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp -noreset", sys.executable] + sys.argv
    os.execvpe("xvfb-run", cmd, env)


def cmake_build(build, targets, options=()):
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", *options],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2), "--target", *targets],
                   check=True, stdout=subprocess.DEVNULL)


# --- one process ---

def cpu_ns(pid):
    """CPU time of each thread of the process, in nanoseconds, by thread id."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except OSError:
            continue
    return times


def idle_cpu_pct(pid, seconds):
    """Per cent of one core used by the whole process, and by its main
    thread. A thread that ends meanwhile (a sound device closing) counts
    for nothing: only threads seen at the end are counted, from zero if they
    started meanwhile."""
    c0, t0 = cpu_ns(pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_ns(pid), time.monotonic()
    span = (t1 - t0) * 1e9
    total = sum(ns - c0.get(tid, 0) for tid, ns in c1.items())
    main = c1.get(str(pid), 0) - c0.get(str(pid), 0)
    return total / span * 100, main / span * 100


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Recorder:
    """SDL's disk driver writing into a pipe that this copies into `path`: the
    program may close its sound device and open it again (a regular file
    would be written afresh at each open) and the recording goes on."""

    def __init__(self, tmp, path):
        self.fifo, self.path = os.path.join(tmp, "audio.fifo"), path
        if os.path.exists(self.fifo):
            os.unlink(self.fifo)
        os.mkfifo(self.fifo)
        self.stopped = False
        self.thread = threading.Thread(target=self.copy, daemon=True)
        self.thread.start()

    def copy(self):
        with open(self.path, "wb") as out:
            while not self.stopped:
                with open(self.fifo, "rb") as pipe:  # until the program opens its device
                    while chunk := pipe.read(65536):
                        out.write(chunk)
                out.flush()

    def stop(self):
        self.stopped = True
        try:  # a reader waiting for a writer: let it go
            os.close(os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
        self.thread.join(timeout=2)


class Started:
    """A program started with its sound going to `audio`, and the time from
    exec to its first frame with the expected pixel at (10, 10)."""

    def __init__(self, tools, cmd, name, colour, audio="/dev/null", stderr=subprocess.DEVNULL):
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        start = time.monotonic()
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=stderr)
        r = run([tools["probe"], "wait", name, "10", "10", colour, "10000"])
        self.startup_ms = (float(r.stdout) - start) * 1000 if r.returncode == 0 else None
        self.wid = stable_window(name=name) if self.startup_ms is not None else None
        if self.wid:
            run(["xdotool", "windowfocus", "--sync", self.wid])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def press(ch):
    press_key(x_name(ch))


# --- the measurements ---

# The floor program's arguments; "blink" redraws one cell per cursor blink,
# "wake" only wakes then, "request" wakes and sends the X server a NoOp.
FLOORS = {"surface": [], "audio": ["2048"], "wake": ["wake"], "request": ["request"], "blink": ["blink"]}


def floor_run(tools, seconds, kind):
    p = Started(tools, [tools["empty"], *FLOORS[kind]], "EMPTY", "0000ff")
    try:
        if p.startup_ms is None:
            return {}
        time.sleep(1)
        idle, main = idle_cpu_pct(p.proc.pid, seconds)
        return {"startup_ms": p.startup_ms, "idle": idle, "main": main,
                "rss_mb": peak_rss_mb(p.proc.pid)}
    finally:
        p.stop()


def read_plan(tools):
    """The tour: (key, console seconds until the program waits, name of the wait or None)."""
    out = subprocess.run([tools["tour"], "plan"], capture_output=True, text=True, check=True).stdout
    plan = []
    for line in out.splitlines():
        code, seconds, name = line.split(" ", 2)
        plan.append((None if code == "-" else chr(int(code, 16)), float(seconds), None if name == "-" else name))
    return plan


def settle(console_s):
    """Real time to let a step of the console's work pass, with room for the window's own."""
    return console_s * 1.1 + 0.06


def tour_run(tools, plan, seconds, tmp, busy=False):
    """The tour with idle CPU at every wait; with `busy`, the binary is the
    probe build and its real time beyond console time is taken too."""
    audio = os.path.join(tmp, "tour.raw")
    recorder = Recorder(tmp, audio)
    with tempfile.NamedTemporaryFile("w+") as err:
        p = Started(tools, [tools["gizzard"]], "GIZZARD", "0000aa", recorder.fifo,
                    stderr=err if busy else subprocess.DEVNULL)
        result = {"idle": {}}
        try:
            if not p.wid:
                return result
            result["startup_ms"] = p.startup_ms
            for ch, console_s, name in plan:
                if ch is not None:
                    press(ch)
                time.sleep(settle(console_s) + (QUIET_S if name else 0))
                if name:
                    result["idle"][name], result.setdefault("main", {})[name] = idle_cpu_pct(p.proc.pid, seconds)
            result["toured"] = Shot(p.wid).has(RED)  # YAY, after the right word
            result["rss_mb"] = peak_rss_mb(p.proc.pid)
            press(" ")
            try:
                p.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        finally:
            p.stop()
            recorder.stop()
        if busy:
            result["busy"] = busy_seconds(err)
    result.update(tone_errors(audio))
    return result


def busy_seconds(err):
    """From the probe's report, over every stretch from a key to the next
    wait: the real time beyond the console time, in seconds, summed; the
    largest gap between the two, in ms, over the silent stretches; and real
    time against console time over those that sounded, in per cent."""
    err.seek(0)
    rows = [line.split()[1:4] for line in err if line.startswith("gizzard-busy:")]
    stretches = [(float(c), float(r), len(rest) > 0 and rest[0] == "1") for c, r, *rest in rows]
    if not stretches:
        return None
    flagged = all(len(row) == 3 for row in rows)  # an older build does not say which stretches sounded
    silent = [abs(r - c) for c, r, sounded in stretches if flagged and not sounded]
    loud = [(c, r) for c, r, sounded in stretches if sounded]
    return {"beyond_s": sum(r - c for c, r, _ in stretches) / 1000,
            "silent_ms": max(silent) if silent else None,
            "sounded_pct": (sum(r for _, r in loud) / sum(c for c, _ in loud) - 1) * 100 if loud else None}


def busy_run(tools, plan, binary):
    """The tour with the probe build, for its real time beyond console time only."""
    with tempfile.NamedTemporaryFile("w+") as err:
        p = Started(tools, [binary], "GIZZARD", "0000aa", stderr=err)
        try:
            if not p.wid:
                return None
            for ch, console_s, name in plan:
                if ch is not None:
                    press(ch)
                time.sleep(settle(console_s) + (0.2 if name else 0))
        finally:
            p.stop()
        return busy_seconds(err)


def spinners(n):
    code = "while True: pass"
    return [subprocess.Popen([sys.executable, "-c", code]) for _ in range(n)]


def tone_errors(path):
    """The largest error of length and of pitch, in per cent, over the beeps
    and over the notes of the recording."""
    try:
        runs = sound_runs(path)
    except OSError:
        return {}
    errors = {"tones": len(runs)}
    for first, length, freq in runs:
        beep = is_bell((first, length, freq))
        nominal_hz = BEEP_HZ if beep else min(NOTES_HZ, key=lambda f: abs(f - freq))
        nominal_s = BEEP_S if beep else NOTE_S
        kind = "beep" if beep else "note"
        for what, err in (("length", abs(length / RATE / nominal_s - 1)), ("pitch", abs(freq / nominal_hz - 1))):
            k = f"{kind}_{what}"
            errors[k] = max(errors.get(k, 0.0), err * 100)
    # The silence between two notes of a tune, and between two bells in a row.
    # The tour's bells are the farewell's, six to each scolding line, and the
    # line printed between two runs adds its own time to that silence.
    bells_in_row = 0
    for (first, length, freq), (after, _, freq2) in zip(runs, runs[1:]):
        beep, beep2 = is_bell((first, length, freq)), is_bell((after, 0, freq2))
        silence = (after - first - length) / RATE
        bells_in_row = bells_in_row + 1 if beep and beep2 and silence < 0.2 else 0
        if beep and bells_in_row % BELLS_PER_LINE == 0:
            continue
        if beep == beep2 and silence < 0.2:
            k, nominal = ("beep_gap", BEEP_GAP_S) if beep else ("note_gap", NOTE_GAP_S)
            errors[k] = max(errors.get(k, 0.0), abs(silence - nominal) * 1000)
    return errors


def latency_run(tools, presses):
    """Host-measured key-to-frame times: `presses` menu keys each of 1 and 6,
    then `presses` walker steps."""
    with tempfile.NamedTemporaryFile("w+") as err:
        p = Started(tools, [tools["gizzard_probe"]], "GIZZARD", "0000aa", stderr=err)
        try:
            if not p.wid:
                return {}
            time.sleep(0.6)
            keys = ["x"] + ["1", "6"] * presses + ["1", "5", "x"] + ["6"] * presses
            for k in keys:
                press(k)
                time.sleep(0.35)
        finally:
            p.stop()
        err.seek(0)
        times = [float(line.split()[1]) for line in err if line.startswith("gizzard-latency:")]
    if len(times) != len(keys):
        return {}
    return {"menu": times[1:1 + 2 * presses], "walk": times[-presses:]}


def headless_run(tools):
    console, real = map(float, subprocess.run([tools["tour"], "speed", "20"], capture_output=True,
                                              text=True, check=True).stdout.split())
    return console / real


# --- the report ---

def stats(values):
    values = [v for v in values if v is not None]
    return (statistics.median(values), max(values)) if values else (None, None)


def fmt(v, digits=2):
    return "—" if v is None else f"{v:,.{digits}f}"


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_gb = int(f.readline().split()[1]) / 1024 / 1024
    sdl = subprocess.run(["sdl2-config", "--version"], capture_output=True, text=True).stdout.strip()
    display = "Xvfb (started by the bench)" if os.environ.get("GIZZARD_BENCH_XVFB") else "the desktop's X display"
    return (f"{len(os.sched_getaffinity(0))} CPUs (nproc), {model}, {mem_gb:.1f} GB memory, "
            f"Linux {platform.release()}, SDL {sdl or '?'}, {display}")


def report(args, floors, results, speeds):
    """results: {"now": {...}, "before": {...}}, each with tours, latencies,
    busy; floors: {"surface": [...], "audio": [...]}, one result per run."""
    rows, misses = [], []
    programs = [k for k in ("now", "before") if k in results]

    def row(name, pick, floor, target, ok, digits=2):
        """pick(result) gives a program's values; floor(run) a floor run's value; ok(median, max, floor
        medians {"surface", "audio"}) judges the present build."""
        cells = []
        for k in programs:
            values = [v for v in pick(results[k]) if v is not None]
            m, mx = stats(values)
            cells += [fmt(min(values) if values else None, digits), fmt(m, digits), fmt(mx, digits)]
            if k == "now":
                now_m, now_mx = m, mx
        fm = {kind: (stats([floor(f) for f in runs])[0] if floor else None) for kind, runs in floors.items()}
        met = "—" if ok is None or now_m is None else ("yes" if ok(now_m, now_mx, fm) else "no")
        if met == "no":
            misses.append(name)
        rows.append(f"| {name} | {' | '.join(cells)} | {fmt(fm['surface'], digits)} | {fmt(fm['audio'], digits)} "
                    f"| {target} | {met} |")

    names = [n for _, _, n in args.plan if n]
    title_idle = [t["idle"].get(names[0]) for t in results["now"]["tours"]]
    for n in names:
        if n == "farewell prompt":
            row(f"idle CPU %, {n}", lambda r, n=n: [t["idle"].get(n) for t in r["tours"]], lambda f: f.get("idle"),
                "≤ the title's + 0.03", lambda m, mx, fm: m <= stats(title_idle)[0] + 0.03)
        else:
            row(f"idle CPU %, {n}", lambda r, n=n: [t["idle"].get(n) for t in r["tours"]], lambda f: f.get("idle"),
                "≤ 0.05", lambda m, mx, fm: m <= 0.05)
    # What blinking costs on its own: the blinking floor above the still one.
    still, waking, requesting, blinking = (stats([f.get("idle") for f in floors[k]])[0]
                                           for k in ("surface", "wake", "request", "blink"))
    above = lambda v: None if still is None or v is None else v - still  # noqa: E731
    row("idle CPU % the farewell prompt costs above the title", lambda r: [
        t["idle"]["farewell prompt"] - t["idle"][names[0]] if t["idle"].get("farewell prompt") is not None
        and t["idle"].get(names[0]) is not None else None for t in r["tours"]], None,
        f"≤ 0.03 (above a window that only waits, one that wakes at each blink: {fmt(above(waking))}; "
        f"one that also sends a NoOp: {fmt(above(requesting))}; one that puts a cell: {fmt(above(blinking))})",
        lambda m, mx, fm: m <= 0.03, 3)
    row("idle CPU %, main thread alone, worst wait", lambda r: [max(t.get("main", {}).values(), default=None)
                                                               for t in r["tours"]], lambda f: f.get("main"), "—", None)
    row("exec to the title's blue, ms", lambda r: [t.get("startup_ms") for t in r["tours"]],
        lambda f: f.get("startup_ms"), "every run ≤ surface floor + 35",
        lambda m, mx, fm: fm["surface"] is None or mx <= fm["surface"] + 35, 1)
    row("peak resident memory after the tour, MB", lambda r: [t.get("rss_mb") for t in r["tours"]],
        lambda f: f.get("rss_mb"), "≤ 25", lambda m, mx, fm: mx <= 25, 1)
    one_frame = lambda m, mx, fm: mx <= FRAME_MS  # noqa: E731
    row("key to frame, menu key, ms", lambda r: [v for x in r["latencies"] for v in x.get("menu", [])], None,
        f"≤ {FRAME_MS:.1f} (one frame)", one_frame)
    row("key to frame, walker step, ms", lambda r: [v for x in r["latencies"] for v in x.get("walk", [])], None,
        f"≤ {FRAME_MS:.1f} (one frame)", one_frame)
    busy = lambda r, key, runs="busy": [b.get(key) if b else None for b in r[runs]]  # noqa: E731
    row("tour: real time beyond its console time, s", lambda r: busy(r, "beyond_s"), None, "≤ 0.5",
        lambda m, mx, fm: mx <= 0.5, 3)
    row("tour: largest gap between real and console time over its silent stretches, ms", lambda r: busy(r, "silent_ms"), None,
        "≤ 0.5", lambda m, mx, fm: mx <= 0.5, 2)
    row("tour: real time against console time while it sounds, %", lambda r: busy(r, "sounded_pct"), None,
        "— (the sound device's own clock)", None, 2)
    if args.load:
        row(f"the same with {args.load} more processes spinning, s", lambda r: busy(r, "beyond_s", "busy_loaded"),
            None, "≤ 0.5", lambda m, mx, fm: mx <= 0.5, 3)
    within_1 = lambda m, mx, fm: mx <= 1  # noqa: E731
    for key, name in (("beep_length", "beep length error, % (220 ms)"), ("beep_pitch", "beep pitch error, % (800 Hz)"),
                      ("note_length", f"note length error, % ({NOTE_S * 1000:.1f} ms)"),
                      ("note_pitch", "note pitch error, % (1047/1175/1397/1760 Hz)")):
        row(name, lambda r, key=key: [t.get(key) for t in r["tours"]], None, "≤ 1", within_1, 3)
    within_3ms = lambda m, mx, fm: mx <= 3  # noqa: E731
    for key, name in (("beep_gap", "silence between bells of one run, largest error, ms (30 ms)"),
                      ("note_gap", f"silence after a note of a tune, largest error, ms ({NOTE_GAP_S * 1000:.1f} ms)")):
        row(name, lambda r, key=key: [t.get(key) for t in r["tours"]], None, "≤ 3", within_3ms, 1)
    row("headless speed, console s per real s", lambda r: speeds if r is results["now"] else [], None, "—", None, 0)

    derailed = [f"{k} {i + 1}" for k in programs for i, t in enumerate(results[k]["tours"])
                if not t.get("toured") or t.get("tones") != TOUR_TONES]
    cmd = "python3 bench/window_bench.py" + (" --quick" if args.quick else
                                             f" --runs {args.runs} --seconds {args.seconds:g}")
    if args.before:
        cmd += " --before BEFORE"
    if args.load:
        cmd += f" --load {args.load}"
    head = " | ".join(f"{w} min | {w} median | {w} max" for w in ("GIZZARD" if k == "now" else "before"
                                                                  for k in programs))
    load = ", ".join(f"{v:.1f}" for v in args.loadavg)
    lines = [
        "## Performance",
        "",
        f"Measured on {machine()}; {args.runs} run(s) of each figure, the programs taking turns, idle CPU over "
        f"{args.seconds:g} s per wait. Latencies pool every press of every run. The floors are a minimal "
        "SDL program (`bench/empty_window.cpp`: a window that shows one picture through its surface), "
        "alone and with an open 2048-frame audio device, in the same conditions; a third, which also "
        "redraws one 24×24 cell every 266 ms by a plain X image request, is what a cursor's blink costs at the least; a fourth "
        "only wakes every 266 ms, what the wake-up costs by itself; a fifth wakes and sends the X server its least "
        "request (a NoOp), what telling the server anything costs. Sound goes to SDL's disk "
        "driver in all (GIZZARD's through a pipe, so that it may close its device). Load average at the start: "
        f"{load}" +
        (f"; the tour is also timed with {args.load} more processes spinning." if args.load else "."),
        "",
        f"| Figure | {head} | surface floor median | surface + audio floor median | goal | met |",
        "|---|" + "---|" * (3 * len(programs) + 4),
        *rows,
        "",
        f"Reproduce: `{cmd}` (from the top of the tree, after a build in `build/`; the bench builds what it "
        "needs there, `gizzard-latency` among it).",
    ]
    if misses:
        lines += ["", "Missed: " + "; ".join(misses) + "."]
    if derailed:
        lines += ["", f"Warning: the window tour of run(s) {', '.join(derailed)} did not reach its end as planned "
                      "(or its sound was not all recorded); those figures are doubtful."]
    text = "\n".join(lines) + "\n"
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


def main():
    ap = argparse.ArgumentParser(description="GIZZARD window benchmark (reports only)")
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--before")
    ap.add_argument("--load", type=int, default=0)
    ap.add_argument("--out")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.seconds = 1, 1
    reexec_under_xvfb()
    build = os.path.abspath(args.build)
    cmake_build(build, ["gizzard", "gizzard-latency", "gizzard_xprobe", "gizzard-empty-window",
                        "gizzard-headless-tour"])
    tools = {"probe": os.path.join(build, "gizzard_xprobe"),
             "empty": os.path.join(build, "gizzard-empty-window"), "tour": os.path.join(build, "gizzard-headless-tour")}
    binaries = {"now": (os.path.join(build, "gizzard"), os.path.join(build, "gizzard-latency"))}
    if args.before:
        before = os.path.abspath(args.before)
        probed = os.path.join(before, "gizzard-latency")
        if not os.path.exists(probed):
            probed = os.path.join(before + "-latency", "gizzard")
        binaries["before"] = (os.path.join(before, "gizzard"), probed)
    args.plan = read_plan(tools)
    args.loadavg = os.getloadavg()
    presses = 5 if args.quick else 10
    floors = {kind: [] for kind in FLOORS}
    results = {k: {"tours": [], "latencies": [], "busy": [], "busy_loaded": []} for k in binaries}
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(args.runs):
            for kind in FLOORS:
                floors[kind].append(floor_run(tools, args.seconds, kind))
            for k, (plain, probed) in binaries.items():
                if args.quick:  # one tour of the probe build gives the tour's figures and its real time
                    tour = tour_run(dict(tools, gizzard=probed), args.plan, args.seconds, tmp, busy=True)
                    results[k]["busy"].append(tour.pop("busy", None))
                else:
                    tour = tour_run(dict(tools, gizzard=plain), args.plan, args.seconds, tmp)
                    results[k]["busy"].append(busy_run(tools, args.plan, probed))
                results[k]["tours"].append(tour)
                results[k]["latencies"].append(latency_run(dict(tools, gizzard_probe=probed), presses))
                if args.load:
                    load = spinners(args.load)
                    try:
                        results[k]["busy_loaded"].append(busy_run(tools, args.plan, probed))
                    finally:
                        for s in load:
                            s.kill()
                            s.wait()
    speeds = [headless_run(tools) for _ in range(args.runs)]
    report(args, floors, results, speeds)


if __name__ == "__main__":
    main()
