#!/usr/bin/env python3
"""Window benchmark: start-up time to the first title frame, resident memory,
idle CPU while the title waits for a key, and key-to-frame latency, for
GIZZARD and for an empty SDL window with an open audio device on the same
machine. It only reports; it never fails on a figure.

usage: bench/window_bench.py [path/to/gizzard] [runs]
Runs under its own Xvfb (xvfb-run) when there is no display."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
IDLE_SECONDS = 10


def reexec_under_xvfb():
    if os.environ.get("DISPLAY") or os.environ.get("GIZZARD_BENCH_XVFB"):
        return
    if not shutil.which("xvfb-run"):
        sys.exit("window_bench: no display and no xvfb-run")
    env = dict(os.environ, GIZZARD_BENCH_XVFB="1")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", sys.executable] + sys.argv
    os.execvpe("xvfb-run", cmd, env)


def build_tools(tmp):
    sdl = subprocess.run(["sdl2-config", "--cflags", "--libs"], capture_output=True, text=True, check=True)
    empty = os.path.join(tmp, "empty_window")
    probe = os.path.join(tmp, "probe")
    subprocess.run(["g++", "-O2", "-o", empty, os.path.join(HERE, "empty_window.cpp")] + sdl.stdout.split(), check=True)
    subprocess.run(["g++", "-O2", "-o", probe, os.path.join(HERE, "probe.cpp"), "-lX11", "-l:libXtst.so.6"], check=True)
    return empty, probe


def cpu_ns(pid):
    """CPU time of every thread of the process, in nanoseconds."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def window_id(name):
    r = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[-1] if ids else None


def one_run(probe, cmd, name, colour, latency):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stderr=subprocess.DEVNULL)
    result = {}
    try:
        r = subprocess.run([probe, "wait", name, "10", "10", colour, "10000"], capture_output=True, text=True)
        if r.returncode != 0:
            return None
        result["startup_ms"] = (float(r.stdout) - start) * 1000
        time.sleep(3)  # the title finishes drawing, the program waits for a key
        c0, t0 = cpu_ns(proc.pid), time.monotonic()
        time.sleep(IDLE_SECONDS)
        c1, t1 = cpu_ns(proc.pid), time.monotonic()
        result["idle_cpu_pct"] = (c1 - c0) / ((t1 - t0) * 1e9) * 100
        result["rss_mb"] = rss_mb(proc.pid)
        if latency:
            wid = window_id(name)
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], timeout=5, check=False)
            time.sleep(0.3)
            # The title is blue; a key clears it to the black main menu, whose
            # last entry "9) Hasta!" is drawn last (the bar of its H at 339,502).
            r = subprocess.run([probe, "key", name, "space", "10", "10", "000000", "5000"],
                               capture_output=True, text=True)
            if r.returncode == 0:
                pressed, first = r.stdout.split()
                result["key_to_first_frame_ms"] = float(first)
                r = subprocess.run([probe, "wait", name, "339", "502", "aaaaaa", "5000"],
                                   capture_output=True, text=True)
                if r.returncode == 0:
                    result["key_to_menu_drawn_ms"] = (float(r.stdout) - float(pressed)) * 1000
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return result


def report(label, runs):
    runs = [r for r in runs if r]
    if not runs:
        print(f"{label}: no window appeared")
        return
    keys = sorted({k for r in runs for k in r})
    print(label)
    for k in keys:
        values = sorted(r[k] for r in runs if k in r)
        median = values[len(values) // 2]
        print(f"  {k:28s} median {median:8.2f}   runs {' '.join(f'{v:.2f}' for v in values)}")


def main():
    reexec_under_xvfb()
    gizzard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "gizzard"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as tmp:
        empty, probe = build_tools(tmp)
        base = [one_run(probe, [empty], "EMPTY", "0000ff", False) for _ in range(runs)]
        prog = [one_run(probe, [gizzard], "GIZZARD", "0000aa", True) for _ in range(runs)]
    report("empty SDL window with audio device", base)
    report("GIZZARD (title waiting for a key)", prog)
    print(f"idle CPU measured over {IDLE_SECONDS} s; start-up = launch to first frame with the expected pixel")


if __name__ == "__main__":
    main()
