#!/usr/bin/env python3
"""Web page benchmark: what GIZZARD's page costs in headless Chromium. It
only reports; it never fails on a figure.

  page load to the first title frame, to the first that shows the title's
  blue (handed to the canvas, and painted), and to the title's wait for a key
  idle CPU (% of one core: every Chromium process, and the page's renderer
  alone, from each thread's own count of nanoseconds) on the title after a
  settle, beside the same browser showing a static canvas (the floor)
  CPU and wake-ups at the farewell prompt, where the cursor blinks, beside a
  page that puts one 8x8 cell on its canvas at each blink (the floor)
  key to the first frame that shows it: a key at the title, which waits idle
  sizes of the page's files, as served and compressed

usage: bench/web_bench.py [--quick] [--runs N] [--settle S] [--seconds S] [--page DIR] [--before DIR]
                          [--load-only] [--out FILE]
  --quick      one run, no floor, a 3 s settle and 2 s of idle CPU (for CI)
  --runs N     fresh browsers per figure (default 3)
  --settle S   seconds before idle CPU is measured (default 10: a fresh
               headless Chromium is busy for its first seconds)
  --seconds S  seconds of idle CPU (default 5)
  --page DIR   the built page (default build-web/, from ./dev.sh web)
  --before DIR an older build of the page, measured in the same runs (its
               CPU figures beside the page's)
  --load-only  only the load figures, beside the static canvas floor's,
               N rounds in turn (quick to repeat)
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


def thread_cpu_ns(pids):
    """CPU time of every thread of these processes, in nanoseconds, by
    (process id, thread id): exact, where utime and stime move in 10 ms ticks."""
    times = {}
    for pid in pids:
        try:
            tids = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for tid in tids:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    times[(pid, int(tid))] = int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                continue
    return times


def page_renderer(browser):
    """The renderer process that runs the page's script: of the browser's
    renderers (one spare, one for its own user interface), the one whose main
    thread spends the 50 ms the page is made to spin."""
    def main_ns():
        return {pid: ns for (pid, tid), ns in thread_cpu_ns(pids).items() if pid == tid}
    pids = [pid for pid in browser.process_ids() if is_page_renderer_type(pid)]
    before = main_ns()
    browser.evaluate("(() => { const end = performance.now() + 50; while (performance.now() < end); })()")
    after = main_ns()
    return max(after, key=lambda pid: after[pid] - before.get(pid, 0))


def is_page_renderer_type(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            command = f.read()
    except OSError:
        return False
    return b"--type=renderer" in command and b"--top-chrome-webui" not in command


def idle_cpu(browser, seconds, renderer):
    """% of one core over `seconds`, every process of the browser and the
    page's renderer alone, and how many threads ended meanwhile: what those
    spent between the first look and their end is not counted. A thread that
    starts meanwhile counts from zero."""
    before = thread_cpu_ns(browser.process_ids())
    start = time.monotonic()
    time.sleep(seconds)
    after = thread_cpu_ns(browser.process_ids())
    span = (time.monotonic() - start) * 1e9
    used = {key: ns - before.get(key, 0) for key, ns in after.items()}
    ended = sum(1 for key in before if key not in after)
    return (100.0 * sum(used.values()) / span,
            100.0 * sum(ns for (pid, _), ns in used.items() if pid == renderer) / span, ended)


# Counts the page's waits: each is one wake-up of the program.
COUNT_WAITS = """(() => {
  const wait = Module.page.wait;
  window.gzWaits = 0;
  Module.page.wait = (ms) => { window.gzWaits++; return wait(ms); };
})()"""

# The floors: a canvas like the page's, under its style sheet and as large on
# the screen, drawn once, or with one 8x8 cell put at each change of the
# cursor's blink.
FLOOR_PAGE = """<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="page.css"></head>
<body><canvas id="screen" width="%(w)d" height="%(h)d" style="%(place)s"></canvas><script>
const c = document.getElementById("screen").getContext("2d", { alpha: false });
const fill = (w, h, rgba) => { const d = new Uint32Array(w * h).fill(rgba); return new Uint8Array(d.buffer); };
c.putImageData(new ImageData(new Uint8ClampedArray(fill(%(w)d, %(h)d, 0xFFAA0000)), %(w)d, %(h)d), 0, 0);
window.gzBlueMs = performance.now();
%(painted)s
const half = 266, blink = %(blink)s;
function tick() {
  const now = performance.now(), on = Math.floor(now / half) %% 2 === 0;
  c.putImageData(new ImageData(new Uint8ClampedArray(fill(8, 8, on ? 0xFFFF5555 : 0xFFAA0000)), 8, 8), 80, 96);
  setTimeout(tick, (Math.floor(now / half) + 1) * half - now);
}
if (blink) tick();
</script></body></html>
"""


# When the blue just handed to the canvas is on the screen: the first task
# after the next frame's paint (the page's and the floor's alike).
PAINTED = """requestAnimationFrame(() => {
  const c = new MessageChannel();
  c.port1.onmessage = () => { window.gzPaintedMs = performance.now(); };
  c.port2.postMessage(0);
});"""

# Notes when the page first shows the title's blue (colour 1 in the top-left
# pixel), and when that frame is painted: set up before the page's own script
# runs, it looks at every frame the program hands the page.
BLUE_WATCH = """window.gzBlueMs = -1;
(function look() {
  if (!(window.Module && Module.page && Module.page.show)) return setTimeout(look, 1);
  const show = Module.page.show;
  Module.page.show = function (rgba, colours, ...rest) {
    if (window.gzBlueMs < 0 && colours[0] === 1) {
      window.gzBlueMs = performance.now();
      %s
    }
    return show.call(this, rgba, colours, ...rest);
  };
})();""" % PAINTED


# Where the page put its canvas, for the floors.
PLACE = ("(({ left, top, width, height }) => `left: ${left}; top: ${top}; "
         "width: ${width}; height: ${height}`)(document.getElementById('screen').style)")


def page_load(browser, url):
    """Loads the page in `browser`: ms from navigation to its first frame,
    to its first blue one handed to the canvas and painted, and to its first
    wait for a key."""
    browser.call("Page.enable")
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=BLUE_WATCH)
    browser.call("Page.navigate", url=url)
    browser.until("typeof Module == 'object' && Module.page.state.waits > 0", 60, every=0.005)
    blue, painted = browser.until("window.gzBlueMs < 0 || window.gzPaintedMs !== undefined ? "
                                  "[window.gzBlueMs, window.gzPaintedMs] : null", 10, every=0.005)
    return {"first": browser.evaluate("Module.page.state.firstFrameMs"),
            "waited": browser.evaluate("Module.page.state.firstWaitMs"),
            "blue": blue if blue >= 0 else None, "painted": painted}


def floor_load(browser, url):
    """Loads a floor page: ms to its blue handed to the canvas, and painted."""
    browser.call("Page.navigate", url=url)
    return tuple(browser.until("window.gzPaintedMs !== undefined && [window.gzBlueMs, window.gzPaintedMs]",
                               30, every=0.005))


def one_run(chromium, url, settle, seconds):
    born = time.monotonic()
    browser = devtools.Browser(chromium)
    try:
        load = page_load(browser, url)
        renderer = page_renderer(browser)
        time.sleep(settle)
        title_at = time.monotonic() - born
        idle = idle_cpu(browser, seconds, renderer)
        devtools.press(browser, devtools.char_event("x"))
        latency = browser.until("Module.page.state.keyFrameMs >= 0 && "
                                "[Module.page.state.keyFrameMs - Module.page.state.keyMs]", 10, every=0.005)[0]
        # On to the farewell's prompt, where the program waits for a line and the cursor blinks.
        browser.until("Module.page.state.screen == 'MainMenu' && Module.page.state.waiting", 30, every=0.005)
        devtools.press(browser, devtools.char_event("3"))
        browser.until("Module.page.state.screen == 'Farewell' && Module.page.state.waiting", 30, every=0.005)
        time.sleep(settle)
        browser.evaluate(COUNT_WAITS)
        prompt_at = time.monotonic() - born
        prompt = idle_cpu(browser, seconds, renderer)
        wakes = browser.evaluate("window.gzWaits") / seconds
        size = browser.evaluate("[Module.page.state.frame.width, Module.page.state.frame.height]")
        place = browser.evaluate(PLACE)
        return dict(load, idle=idle, latency=latency, prompt=prompt, wakes=wakes, prompt_size=size,
                    place=place, title_at=title_at, prompt_at=prompt_at)
    finally:
        browser.close()


def floor_run(chromium, url, at, seconds):
    """Idle CPU (every process, renderer, threads ended) from `at` seconds
    after the browser's start, and load to the blue canvas, in ms. Chromium
    does work of its own at set times after it starts (half a minute, a
    minute), so a figure and its floor are taken at the same age."""
    born = time.monotonic()
    browser = devtools.Browser(chromium)
    try:
        loaded = floor_load(browser, url)
        renderer = page_renderer(browser)
        time.sleep(max(0.0, born + at - time.monotonic()))
        return idle_cpu(browser, seconds, renderer) + loaded
    finally:
        browser.close()


def write_floors(folder, result):
    """The static canvas (at the title's size) and the blinking cell (at the
    prompt's), placed as the page placed its canvas in `result`."""
    shutil.copy(os.path.join(ROOT, "web", "page.css"), folder)  # the page's own style
    w, h = result["prompt_size"]
    for name, size, blink in (("static", (320, 200), "false"), ("blink", (w, h), "true")):
        with open(os.path.join(folder, name + ".html"), "w") as f:
            f.write(FLOOR_PAGE % {"w": size[0], "h": size[1], "blink": blink, "place": result["place"],
                                  "painted": PAINTED})


def load_run(chromium, url, floor=False):
    """Load figures alone, in a fresh browser: the page's, with where it put
    its canvas, or a floor's."""
    browser = devtools.Browser(chromium)
    try:
        if floor:
            return floor_load(browser, url)
        return dict(page_load(browser, url), place=browser.evaluate(PLACE), prompt_size=(320, 200))
    finally:
        browser.close()


def measure(chromium, pages, runs, settle, seconds, with_floors, load_only=False):
    """`runs` rounds, each of a fresh browser on every page of `pages` (name:
    folder) in turn and then, with_floors, on the two floors (load_only: the
    load figures alone, and the static floor): a figure and its floor are
    taken close together, on the same machine as it stands."""
    found = {name: [] for name in list(pages) + ["static", "blink"]}
    servers = {name: devtools.Server(folder) for name, folder in pages.items()}
    folder = tempfile.mkdtemp(prefix="gizzard-floor-")
    floor_server = None
    try:
        for _ in range(runs):
            for name, server in servers.items():
                url = server.url + "index.html"
                found[name].append(load_run(chromium, url) if load_only else one_run(chromium, url, settle, seconds))
            if not with_floors:
                continue
            if floor_server is None:
                write_floors(folder, found["page"][0])
                floor_server = devtools.Server(folder)
            if load_only:
                found["static"].append(load_run(chromium, floor_server.url + "static.html", floor=True))
                continue
            ages = {"static": found["page"][-1]["title_at"], "blink": found["page"][-1]["prompt_at"]}
            for name, at in ages.items():
                found[name].append(floor_run(chromium, floor_server.url + name + ".html", at, seconds))
    finally:
        for server in list(servers.values()) + ([floor_server] if floor_server else []):
            server.close()
        shutil.rmtree(folder, ignore_errors=True)
    return found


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


def cpu_table(found):
    """CPU as % of one core, every Chromium process and the page's renderer
    alone: the median of the runs with their least and most, the page's
    ratio to its floor (of the medians), and the older page's beside it."""
    pages = [name for name in ("page", "before") if found.get(name)]
    picks = {"title": ("title, idle", lambda r: r["idle"], "static"),
             "prompt": ("farewell prompt, the cursor blinking", lambda r: r["prompt"], "blink")}
    floors = {"static": "floor: static canvas page", "blink": "floor: one 8x8 cell put per blink"}

    def spread(values):
        return "%.3f (%.3f–%.3f)" % (statistics.median(values), min(values), max(values))

    def cells(spans):
        return " | ".join(spread([s[i] for s in spans]) for i in (0, 1)) if spans else "— | —"

    head = " | ".join("%severy process | %srenderer" % ((n + ": ",) * 2 if n != "page" else ("", ""))
                      for n in pages)
    lines = ["", "| CPU, %% of one core: median (least–most) | %s |" % head, "|---|" + "---|---|" * len(pages)]
    ended = []
    for key, (label, take, floor) in picks.items():
        spans = {n: [take(r) for r in found[n]] for n in pages}
        ended += [s[2] for n in pages for s in spans[n]]
        lines.append("| %s | %s |" % (label, " | ".join(cells(spans[n]) for n in pages)))
        if not found.get(floor):
            continue
        base = [f[:3] for f in found[floor]]
        ended += [s[2] for s in base]
        lines.append("| %s | %s |" % (floors[floor], " | ".join(cells(base) for _ in pages)))
        ratios = []
        for n in pages:
            for i in (0, 1):
                under = statistics.median(b[i] for b in base)
                ratios.append("%.2f×" % (statistics.median(s[i] for s in spans[n]) / under) if under > 0 else "—")
        lines.append("| %s ÷ its floor | %s |" % (label, " | ".join(ratios)))
    lines.append("| wake-ups a second at the farewell prompt (blinks: 3.76) | %s |" % " | ".join(
        "%.2f | " % statistics.median(r["wakes"] for r in found[n]) for n in pages))
    lines += ["", "Threads that ended within a span, whose CPU after the first look is not counted: "
              "%d in all, at most %d in one span." % (sum(ended), max(ended, default=0))]
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--settle", type=float)
    ap.add_argument("--seconds", type=float)
    ap.add_argument("--page", default=os.path.join(ROOT, "build-web"))
    ap.add_argument("--before")
    ap.add_argument("--load-only", action="store_true")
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
    pages = {"page": args.page}
    if args.before:
        pages["before"] = args.before
    if args.load_only:
        return load_report(chromium, pages, runs, args.out)
    found = measure(chromium, pages, runs, args.settle, args.seconds, not args.quick)
    results = found["page"]
    floor = {name: found[name] for name in ("static", "blink") if found[name]}

    def row(name, values, digits=1):
        values = [v for v in values if v is not None]
        if not values:
            return "| %s | — | — |" % name
        return "| %s | %s | %s |" % (name, fmt(statistics.median(values), digits), fmt(max(values), digits))

    lines = [
        "## Web page performance",
        "",
        "Measured on %d CPUs (nproc), Linux %s, %s, headless (`--headless=new --disable-gpu`), "
        "%d fresh browser(s) per figure; CPU is taken over %.0f s after a %.0f s settle."
        % (os.cpu_count(), platform.release(), os.popen(chromium + " --version 2>/dev/null").read().strip(),
           runs, args.seconds, args.settle),
        "",
        "| Figure | median | max |",
        "|---|---|---|",
        row("page load to first title frame, ms", [r["first"] for r in results]),
        row("page load to the title's first blue frame, ms", [r["blue"] for r in results]),
        row("page load to that frame painted, ms", [r["painted"] for r in results]),
        row("page load to the title waiting for a key, ms", [r["waited"] for r in results]),
        row("key at the title to the main menu's first frame, ms", [r["latency"] for r in results]),
    ]
    if floor:
        lines += [
            row("floor: static canvas page, load to its blue, ms", [f[3] for f in floor["static"]]),
            row("floor: static canvas page, load to its blue painted, ms", [f[4] for f in floor["static"]]),
        ]
    lines += cpu_table(found)
    lines += ["", "| File | bytes | gzip -9 |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % (n, fmt(b, 0), fmt(g, 0)) for n, b, g in size_rows(args.page)]
    lines += ["", "Reproduce: `python3 bench/web_bench.py` (after `./dev.sh web`)."]
    report = "\n".join(lines) + "\n"
    print(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report)
    return 0


def load_report(chromium, pages, runs, out):
    found = measure(chromium, pages, runs, 0, 0, True, load_only=True)

    def row(name, values):
        values = [v for v in values if v is not None]
        return "| %s | %s | %s | %s |" % (name, fmt(min(values)), fmt(statistics.median(values)), fmt(max(values)))

    lines = ["## Web page load", "",
             "%d fresh browser(s) per page, in turn; ms from navigation start." % runs, "",
             "| Figure | min | median | max |", "|---|---|---|---|"]
    for name in pages:
        lines += [row("%s: first title frame" % name, [r["first"] for r in found[name]]),
                  row("%s: the title's first blue frame" % name, [r["blue"] for r in found[name]]),
                  row("%s: that frame painted" % name, [r["painted"] for r in found[name]])]
    lines += [row("floor: static canvas page, its blue", [f[0] for f in found["static"]]),
              row("floor: static canvas page, painted", [f[1] for f in found["static"]])]
    report = "\n".join(lines) + "\n"
    print(report)
    if out:
        with open(out, "w") as f:
            f.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
