#!/usr/bin/env python3
"""The page offline: a copy of the built page served from 127.0.0.1 in
headless Chromium. Without a service worker (a browser that has none) the
page still plays; with one, the first load caches every file of the build
under its stamp, and with the network gone (Network.emulateNetworkConditions,
and the server dropping every request) a reload still draws the title; a
rebuilt page (a new stamp, a changed file) replaces the cached one at the
next load, and its old cache is gone.

usage: offline_test.py PAGE_DIR GIZZARD_RENDER [--required]
Exit 77 (skipped) when Chromium or the built page is missing, 1 with --required."""

import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_test  # noqa: E402
from page_test import STATE, check  # noqa: E402

PLAYS = "typeof Module == 'object' && %s.waits > 0" % STATE
CACHED = """caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n)
  .then((c) => c.keys()).then((r) => [n, r.map((q) => new URL(q.url).pathname.slice(1)).sort()]))))"""


def worker_files(folder):
    """The stamp and the files the service worker of a built page caches."""
    with open(os.path.join(folder, "sw.js")) as f:
        text = f.read()
    stamp = re.search(r'const CACHE = "gizzard-([^"]*)"', text).group(1)
    files = re.search(r'const FILES = "([^"]*)"', text).group(1).split()
    return stamp, files


def settled(b, expression, timeout=30):
    """Like Browser.until, through a page that may start again meanwhile."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = b.evaluate(expression)
            if value:
                return value
        except RuntimeError:
            pass  # the page was replaced while it was asked
        if time.monotonic() > end:
            raise TimeoutError("still false after %.0f s: %s" % (timeout, expression))
        time.sleep(0.05)


def load(b, url):
    b.call("Page.navigate", url=url)
    settled(b, PLAYS, 60)


def rebuild(folder):
    """What a new build changes: a file of the page and the worker's stamp,
    both written later than the first (a server's dates are whole seconds)."""
    later = time.time() + 10
    for name, old, new in (("index.html", "<head>", '<head>\n<meta name="build" content="rebuilt">'),
                           ("sw.js", 'const CACHE = "gizzard-', 'const CACHE = "gizzard-rebuilt')):
        path = os.path.join(folder, name)
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace(old, new, 1))
        os.utime(path, (later, later))


def served(folder):
    """A copy of the built page's files, which the test rebuilds."""
    global COPY
    COPY = tempfile.mkdtemp(prefix="gizzard-page-")
    for f in worker_files(folder)[1] + ["sw.js"]:
        shutil.copy(os.path.join(folder, f), COPY)
    return COPY


def everything(b, server, url, render):
    stamp, files = worker_files(COPY)
    script = b.call("Page.addScriptToEvaluateOnNewDocument", source="delete Navigator.prototype.serviceWorker")
    load(b, url)
    check(b.evaluate("!('serviceWorker' in navigator)") and b.evaluate("%s.screen" % STATE) == "Title",
          "a browser without service workers plays the page")
    b.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

    load(b, url)
    settled(b, "navigator.serviceWorker.controller !== null", 30)
    cached = b.evaluate(CACHED)
    check(cached == [["gizzard-" + stamp, sorted(files)]],
          "the first load caches the build's %d files under its stamp %s" % (len(files), stamp))

    server.set_offline(True)
    b.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    load(b, url)
    page_test.title_pixels(bytes(b.evaluate("Array.from(%s.waitFrame.colours)" % STATE)))
    check(b.evaluate("%s.screen" % STATE) == "Title", "offline, a reload draws the title from the cache")

    b.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    server.set_offline(False)
    rebuild(COPY)
    b.call("Page.navigate", url=url)
    try:
        settled(b, "document.querySelector('meta[name=build]') !== null && (%s)" % PLAYS, 30)
        rebuilt = True
    except TimeoutError:
        rebuilt = False
    cached = settled(b, CACHED)
    check(rebuilt and [name for name, _ in cached] == ["gizzard-rebuilt" + stamp],
          "a rebuilt page replaces the cached one at the next load, and the old cache goes (%s)"
          % [name for name, _ in cached])


COPY = None

if __name__ == "__main__":
    status = page_test.run(everything, __doc__, ("Runtime", "Log", "Page", "Network"), served)
    if COPY:
        shutil.rmtree(COPY, ignore_errors=True)
    sys.exit(status)
