#!/usr/bin/env python3
"""Web page benchmark: what GIZZARD's page costs in headless Chromium. It
only reports; it never fails on a figure.

  page load to the first title frame, to the first that shows the title's
  blue, and to the title's wait for a key
  idle CPU (% of one core: every Chromium process, and its renderer alone)
  on the title after a settle, beside the same browser showing a static
  canvas (the floor)
  CPU and wake-ups at the farewell prompt, where the cursor blinks, beside a
  page that puts one 8x8 cell on its canvas at each blink (the floor)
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
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import devtools  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
FILES = ("index.html", "gizzard.js", "gizzard.wasm")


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


def renderers(pids):
    def is_renderer(pid):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                return b"--type=renderer" in f.read()
        except OSError:
            return False
    return {pid for pid in pids if is_renderer(pid)}


def idle_cpu(browser, seconds):
    """% of one core over `seconds`: every process of the browser, and its renderers alone."""
    pids = browser.process_ids()
    before = cpu_seconds(pids)
    start = time.monotonic()
    time.sleep(seconds)
    after = cpu_seconds(browser.process_ids())
    spent = time.monotonic() - start
    used = {pid: t - before.get(pid, 0.0) for pid, t in after.items()}
    render = renderers(after)
    return (100.0 * sum(used.values()) / spent, 100.0 * sum(v for p, v in used.items() if p in render) / spent)


# Counts the page's waits: each is one wake-up of the program.
COUNT_WAITS = """(() => {
  const wait = Module.page.wait;
  window.gzWaits = 0;
  Module.page.wait = (ms) => { window.gzWaits++; return wait(ms); };
})()"""

# The floors: a canvas like the page's, under its style sheet, drawn once, or
# with one 8x8 cell put at each change of the cursor's blink.
FLOOR_PAGE = """<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="page.css"></head>
<body><canvas id="screen" width="%(w)d" height="%(h)d"></canvas><script>
const c = document.getElementById("screen").getContext("2d", { alpha: false });
const fill = (w, h, rgba) => { const d = new Uint32Array(w * h).fill(rgba); return new Uint8Array(d.buffer); };
c.putImageData(new ImageData(new Uint8ClampedArray(fill(%(w)d, %(h)d, 0xFFAA0000)), %(w)d, %(h)d), 0, 0);
window.gzBlueMs = performance.now();
const half = 266, blink = %(blink)s;
function tick() {
  const now = performance.now(), on = Math.floor(now / half) %% 2 === 0;
  c.putImageData(new ImageData(new Uint8ClampedArray(fill(8, 8, on ? 0xFFFF5555 : 0xFFAA0000)), 8, 8), 80, 96);
  setTimeout(tick, (Math.floor(now / half) + 1) * half - now);
}
if (blink) tick();
</script></body></html>
"""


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
        # On to the farewell's prompt, where the program waits for a line and the cursor blinks.
        browser.until("Module.page.state.screen == 'MainMenu' && Module.page.state.waiting", 30, every=0.005)
        devtools.press(browser, devtools.char_event("3"))
        browser.until("Module.page.state.screen == 'Farewell' && Module.page.state.waiting", 30, every=0.005)
        time.sleep(settle)
        browser.evaluate(COUNT_WAITS)
        prompt = idle_cpu(browser, seconds)
        wakes = browser.evaluate("window.gzWaits") / seconds
        size = browser.evaluate("[Module.page.state.frame.width, Module.page.state.frame.height]")
        return {"first": first, "waited": waited, "idle": idle, "latency": latency,
                "blue": blue if blue is not None and blue >= 0 else None,
                "prompt": prompt, "wakes": wakes, "prompt_size": size}
    finally:
        browser.close()


def floor_run(chromium, url, settle, seconds):
    """Idle CPU (every process, renderer) and load to the blue canvas, in ms."""
    browser = devtools.Browser(chromium)
    try:
        browser.call("Page.navigate", url=url)
        blue = browser.until("window.gzBlueMs !== undefined && [window.gzBlueMs]", 30, every=0.005)[0]
        time.sleep(settle)
        return idle_cpu(browser, seconds) + (blue,)
    finally:
        browser.close()


def floors(chromium, results, runs, settle, seconds):
    """The static canvas (at the title's size) and the blinking cell (at the prompt's), each `runs` times."""
    folder = tempfile.mkdtemp(prefix="gizzard-floor-")
    try:
        shutil.copy(os.path.join(ROOT, "web", "page.css"), folder)  # the page's own style
        w, h = results[0]["prompt_size"]
        for name, size, blink in (("static", (320, 200), "false"), ("blink", (w, h), "true")):
            with open(os.path.join(folder, name + ".html"), "w") as f:
                f.write(FLOOR_PAGE % {"w": size[0], "h": size[1], "blink": blink})
        server = devtools.Server(folder)
        try:
            return {name: [floor_run(chromium, server.url + name + ".html", settle, seconds) for _ in range(runs)]
                    for name in ("static", "blink")}
        finally:
            server.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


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
    floor = {} if args.quick else floors(chromium, results, runs, args.settle, args.seconds)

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
        row("page load to first title frame, ms", [r["first"] for r in results]),
        row("page load to the title's first blue frame, ms", [r["blue"] for r in results]),
        row("page load to the title waiting for a key, ms", [r["waited"] for r in results]),
        row("idle CPU % on the title, every process", [r["idle"][0] for r in results], 2),
        row("idle CPU % on the title, renderer", [r["idle"][1] for r in results], 2),
        row("key at the title to the main menu's first frame, ms", [r["latency"] for r in results]),
        row("CPU % at the farewell prompt, every process", [r["prompt"][0] for r in results], 2),
        row("CPU % at the farewell prompt, renderer", [r["prompt"][1] for r in results], 2),
        row("wake-ups a second at the farewell prompt (blinks: 3.76)", [r["wakes"] for r in results], 2),
    ]
    if floor:
        lines += [
            row("floor: static canvas page, load to its blue, ms", [f[2] for f in floor["static"]]),
            row("floor: static canvas page, CPU %, every process", [f[0] for f in floor["static"]], 2),
            row("floor: static canvas page, CPU %, renderer", [f[1] for f in floor["static"]], 2),
            row("floor: one 8x8 cell put per blink, CPU %, every process", [f[0] for f in floor["blink"]], 2),
            row("floor: one 8x8 cell put per blink, CPU %, renderer", [f[1] for f in floor["blink"]], 2),
        ]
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
