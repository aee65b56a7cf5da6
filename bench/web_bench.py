#!/usr/bin/env python3
"""Web page benchmark: what GIZZARD's page costs in headless Chromium. It
only reports; it never fails on a figure.

  page load to the first title frame, to the first that shows the title's
  blue, and to the title's wait for a key
  idle CPU (% of one core, every Chromium process) on the title after a
  settle, beside the same browser idle on an empty page (the floor)
  key to the first frame that shows it: a key at the title, which waits idle
  sizes of the page's files, as served and compressed

usage: bench/web_bench.py [--quick] [--runs N] [--settle S] [--seconds S] [--page DIR] [--out FILE]
  --quick      one run, no floor, a 3 s settle and 2 s of idle CPU (for CI)
  --runs N     fresh browsers per figure (default 3)
  --settle S   seconds before idle CPU is measured (default 10: a fresh
               headless Chromium is busy for its first seconds)
  --seconds S  seconds of idle CPU (default 5)
  --page DIR   the built page (default build-web/, from ./dev.sh web)
  --out FILE   also write the report, as a README section, to FILE"""

import argparse
import gzip
import os
import platform
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import devtools  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
FILES = ("index.html", "page.js", "gizzard.js", "gizzard.wasm")


def page_files(page):
    """Every file of the page: the list its service worker caches, and the
    worker itself; the four above for a page built without one."""
    try:
        with open(os.path.join(page, "sw.js")) as f:
            found = re.search(r'const FILES = "([^"]*)"', f.read())
    except OSError:
        found = None
    return found.group(1).split() + ["sw.js"] if found else list(FILES)


def cpu_seconds(pids):
    total = {}
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total[pid] = (int(fields[11]) + int(fields[12])) / TICK
        except (OSError, IndexError, ValueError):
            pass
    return total


def idle_cpu(browser, seconds):
    before = cpu_seconds(browser.process_ids())
    start = time.monotonic()
    time.sleep(seconds)
    after = cpu_seconds(browser.process_ids())
    used = sum(t - before.get(pid, 0.0) for pid, t in after.items())
    return 100.0 * used / (time.monotonic() - start)


# Notes when the page first shows the title's blue (colour 1 in the top-left
# pixel): set up before the page's own script runs, it looks at every frame
# the program hands the page.
BLUE_WATCH = """window.gzBlueMs = -1;
(function look() {
  if (!(window.Module && Module.page && Module.page.show)) return setTimeout(look, 1);
  const show = Module.page.show;
  Module.page.show = function (rgba, colours, ...rest) {
    if (window.gzBlueMs < 0 && colours[0] === 1) window.gzBlueMs = performance.now();
    return show.call(this, rgba, colours, ...rest);
  };
})();"""


def one_run(chromium, url, settle, seconds):
    browser = devtools.Browser(chromium)
    try:
        browser.call("Page.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=BLUE_WATCH)
        browser.call("Page.navigate", url=url)
        browser.until("typeof Module == 'object' && Module.page.state.waits > 0", 60, every=0.005)
        blue = browser.evaluate("window.gzBlueMs")
        first = browser.evaluate("Module.page.state.firstFrameMs")
        waited = browser.evaluate("Module.page.state.firstWaitMs")
        time.sleep(settle)
        idle = idle_cpu(browser, seconds)
        devtools.press(browser, devtools.char_event("x"))
        latency = browser.until("Module.page.state.keyFrameMs >= 0 && "
                                "[Module.page.state.keyFrameMs - Module.page.state.keyMs]", 10, every=0.005)[0]
        return first, waited, idle, latency, blue if blue is not None and blue >= 0 else None
    finally:
        browser.close()


def floor_run(chromium, settle, seconds):
    browser = devtools.Browser(chromium)
    try:
        time.sleep(settle)
        return idle_cpu(browser, seconds)
    finally:
        browser.close()


def gzipped(data):
    """Bytes after `gzip -9n` (the tool's own deflate, as a server's
    precompressed files would be), or zlib's level 9 without the tool."""
    try:
        return len(subprocess.run(["gzip", "-9n"], input=data, capture_output=True, check=True).stdout)
    except (OSError, subprocess.CalledProcessError):
        return len(gzip.compress(data, 9))


def size_rows(page):
    rows = []
    for name in page_files(page):
        path = os.path.join(page, name)
        with open(path, "rb") as f:
            data = f.read()
        rows.append((name, len(data), gzipped(data)))
    rows.append(("all", sum(r[1] for r in rows), sum(r[2] for r in rows)))
    return rows


def fmt(v, digits=1):
    return ("{:,.%df}" % digits).format(v)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--settle", type=float)
    ap.add_argument("--seconds", type=float)
    ap.add_argument("--page", default=os.path.join(ROOT, "build-web"))
    ap.add_argument("--out")
    args = ap.parse_args()
    runs = 1 if args.quick else args.runs
    if args.settle is None:
        args.settle = 3.0 if args.quick else 10.0
    if args.seconds is None:
        args.seconds = 2.0 if args.quick else 5.0
    chromium = devtools.find_chromium()
    if not chromium or not os.path.exists(os.path.join(args.page, "gizzard.wasm")):
        print("web_bench: needs chromium and the built page (./dev.sh web)")
        return 0
    server = devtools.Server(args.page)
    try:
        results = [one_run(chromium, server.url + "index.html", args.settle, args.seconds) for _ in range(runs)]
    finally:
        server.close()
    floor = [] if args.quick else [floor_run(chromium, args.settle, args.seconds) for _ in range(runs)]

    def row(name, values, digits=1):
        values = [v for v in values if v is not None]
        if not values:
            return "| %s | — | — |" % name
        return "| %s | %s | %s |" % (name, fmt(statistics.median(values), digits), fmt(max(values), digits))

    lines = [
        "## Web page performance",
        "",
        "Measured on %d CPUs (nproc), Linux %s, %s, headless (`--headless=new --disable-gpu`), "
        "%d fresh browser(s) per figure; idle CPU is every Chromium process over %.0f s after a %.0f s settle."
        % (os.cpu_count(), platform.release(), os.popen(chromium + " --version 2>/dev/null").read().strip(),
           runs, args.seconds, args.settle),
        "",
        "| Figure | median | max |",
        "|---|---|---|",
        row("page load to first title frame, ms", [r[0] for r in results]),
        row("page load to the title's first blue frame, ms", [r[4] for r in results]),
        row("page load to the title waiting for a key, ms", [r[1] for r in results]),
        row("idle CPU % on the title", [r[2] for r in results], 2),
        row("key at the title to the main menu's first frame, ms", [r[3] for r in results]),
    ]
    if floor:
        lines.append(row("idle CPU % of the same browser on an empty page (floor)", floor, 2))
    lines += ["", "| File | bytes | gzip -9 |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % (n, fmt(b, 0), fmt(g, 0)) for n, b, g in size_rows(args.page)]
    lines += ["", "Reproduce: `python3 bench/web_bench.py` (after `./dev.sh web`)."]
    report = "\n".join(lines) + "\n"
    print(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
