#!/usr/bin/env python3
"""The page for every reader, with a mouse and a keyboard: no touch keys but
the save button, beside the picture; the text of the screen in the
accessibility tree (Accessibility.getFullAXTree: the main menu's rows, the
farewell's prompt); a changed screen announced once through the live region;
the picture saved by the button and by F9 equal, pixel for pixel, to
gizzard-render --scale 2 --shape of the same moment; and a desktop input
method typing "cheese" once, with no doubled keys.

usage: reader_test.py PAGE_DIR GIZZARD_RENDER [--required]
Exit 77 (skipped) when Chromium or the built page is missing, 1 with --required."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import devtools  # noqa: E402
import page_test  # noqa: E402
from page_test import STATE, check  # noqa: E402

MENU = ["GIZZARD V. 1.239839289281- Main Menu", "1) GIZZARD games menu", "2) See the pissed-off trapezoid",
        "3) Quit", "4) Leave", "5) Exit", "6) End", "7) Vamoose", "8) Get outta here", "9) Hasta!"]
PROMPT = ["Type the word 'cheese' to leave.", "?"]

# Counts what the live region's observers see change, from now on, and
# gives how many announcements came before.
WATCH_NEWS = """(() => {
  window.newsChanges = 0;
  new MutationObserver(() => window.newsChanges++).observe(document.getElementById("news"),
      { childList: true, subtree: true, characterData: true });
  return %s.announcements.length;
})()""" % STATE


def ax_names(b):
    nodes = b.call("Accessibility.getFullAXTree")["nodes"]
    return {n["name"]["value"].strip() for n in nodes if not n.get("ignored") and n.get("name", {}).get("value")}


def desktop_layout(b):
    got = b.evaluate("""(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return { picture: box(document.getElementById("screen")), save: box(document.getElementById("save")),
               shown: [...document.querySelectorAll("#keys .key")].filter((e) => e.offsetParent).length,
               w: innerWidth, h: innerHeight };
    })()""")
    p, s = got["picture"], got["save"]
    apart = s[0] >= p[2] or s[1] >= p[3]
    check(got["shown"] == 0 and apart and s[2] - s[0] >= 44 and s[3] - s[1] >= 44,
          "with a keyboard and no touch: no touch keys, and a save button off the picture (%dx%d)"
          % (got["w"], got["h"]))


def announced_once(b, page):
    """The main menu, drawn after the title, is announced in one update of its rows."""
    # The still title is announced first, once the reader has seen it settle:
    # on a slow machine that can come after the program waits for its key.
    b.until("%s.announcements.length > 0" % STATE, 10)
    before = b.evaluate(WATCH_NEWS)
    page.type([devtools.char_event("1")])
    b.until("%s.announcements.length > %d" % (STATE, before), 5)
    time.sleep(1.0)  # longer than the reader waits for the screen to settle: nothing more may come
    news = page.state("announcements")[before:]
    check(len(news) == 1 and b.evaluate("window.newsChanges") == 1,
          "the main menu is announced once (%d announcements, %d live region changes)"
          % (len(news), b.evaluate("window.newsChanges")))
    said = [t.strip() for t in news[0]] if news else []
    check(said == MENU, "the announcement is the menu's rows, without its double line: %s" % said)
    names = ax_names(b)
    check(all(row in names for row in MENU), "the main menu's rows are in the accessibility tree %s"
          % [row for row in MENU if row not in names])


def downloads(folder, count, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        done = sorted(glob.glob(os.path.join(folder, "*.png")))
        if len(done) >= count and not glob.glob(os.path.join(folder, "*.crdownload")):
            return done
        time.sleep(0.05)
    raise TimeoutError("no saved picture after %d s" % timeout)


def saved_matches(render, path, script, what):
    name = os.path.basename(path)
    check(re.fullmatch(r"gizzard_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d( \(\d+\))?\.png", name),
          "%s: named as the window's screenshots (%s)" % (what, name))
    done = subprocess.run([render, path, script, "--scale", "2", "--shape", "--check"], capture_output=True, text=True)
    check(done.returncode == 0, "%s: 640 by 480, pixel for pixel gizzard-render --scale 2 --shape %s"
          % (what, done.stderr.strip()))


def click(b, selector):
    x, y = devtools.centre(b, selector)
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def everything(b, server, url, render):
    with tempfile.TemporaryDirectory(prefix="gizzard-saves-") as saves:
        b.call("Browser.setDownloadBehavior", browser=True, behavior="allow", downloadPath=saves)
        page = page_test.Page(b, url)
        desktop_layout(b)
        check(b.evaluate("document.getElementById('screen').getAttribute('role')") == "img"
              and "GIZZARD" in b.evaluate("document.getElementById('screen').getAttribute('aria-label')"),
              "the canvas is an image with a label")
        announced_once(b, page)
        click(b, "#save")
        first = downloads(saves, 1)[0]
        saved_matches(render, first, "1", "the save button at the main menu")
        page.type([devtools.char_event("3")])
        b.until("[...document.querySelectorAll('#mirror div')].some((d) => d.textContent.trim() === '?')", 10)
        names = ax_names(b)
        check(all(row in names for row in PROMPT), "the farewell's prompt is in the accessibility tree %s"
              % [row for row in PROMPT if row not in names])
        taken = page.state("keysTaken")
        devtools.press(b, devtools.key_event("F9", "F9", vk=120))
        second = [p for p in downloads(saves, 2) if p != first][0]
        saved_matches(render, second, "13", "F9 at the farewell's prompt")
        check(page.state("keysTaken") == taken, "F9 saves the picture and gives the program no key")
    # A desktop input method composes in the unseen text field, which holds the focus.
    check(b.evaluate("document.activeElement.id") == "typing", "with no touch keys the text field has the focus")
    for part in ("c", "chee"):
        b.call("Input.imeSetComposition", text=part, selectionStart=len(part), selectionEnd=len(part))
    b.call("Input.insertText", text="cheese")
    b.until("%s.keysTaken >= %d && %s.waiting" % (STATE, taken + 6, STATE), 10)
    devtools.press(b, devtools.char_event("\r"))
    b.until("%s.ended" % STATE, 30)
    check(page.state("status") == 0 and page.state("keysTaken") == taken + 7,
          "an input method's \"cheese\" and Enter end the program: 7 keys, none doubled")


if __name__ == "__main__":
    sys.exit(page_test.run(everything, __doc__, ("Runtime", "Log", "Page", "Accessibility")))
