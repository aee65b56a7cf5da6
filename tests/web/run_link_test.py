#!/usr/bin/env python3
"""A run in the page's link: a run typed in the page (the title, the games
menu, the ball field and back, the farewell with "cheese") is shared by the
Share button as a link, and a fresh page opened at the link replays it to
the same screens, with the same screen check and the same picture shown at
each key, to the same end; the link is raw deflate in base64url, and a plain
base64url link plays too; gizzard-render --replay ends the same run on the
same picture. A table of bad links each shows its reason in an alert while
the title plays, and a key typed during a replay takes over from it.

usage: run_link_test.py PAGE_DIR GIZZARD_RENDER [--required]
Exit 77 (skipped) when Chromium or the built page is missing, 1 with --required."""

import base64
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import devtools  # noqa: E402
import page_test  # noqa: E402
from offline_test import settled  # noqa: E402
from page_test import STATE, check  # noqa: E402

RUN = STATE + ".run"
# The title, the games menu, the ball field and back, the main menu, the farewell.
ROUTE = "x13xq63cheese"
FAULT = "This run link cannot be played: "


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def deflated(text):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(text.encode()) + packer.flush()


def plain_link(url, text):
    return url + "#run=t." + b64url(text.encode())


def key_fields(lines):
    """Each key's key and screen check, without its time."""
    return [line.split()[1:] for line in lines[1:]]


def open_link(b, link):
    """A fresh page at `link`, once the program has begun to wait."""
    b.call("Page.navigate", url="about:blank")
    b.call("Page.navigate", url=link)
    settled(b, "typeof Module == 'object' && %s.waits > 0" % STATE, 60)


def click(b, selector):
    x, y = devtools.centre(b, selector)
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


SHOWN = """(() => { const f = document.getElementById('link');
  return [!document.getElementById('shared').hidden, f.value,
          document.activeElement === f && f.selectionEnd - f.selectionStart === f.value.length]; })()"""


def record(b, url):
    """Types the route and shares it: the run's lines, the pictures shown at
    its keys, the last picture and the link."""
    page = page_test.Page(b, url)
    page.type(page_test.script_events(ROUTE))
    devtools.press(b, devtools.char_event("\r"))
    b.until(STATE + ".ended", 30)
    lines, frames = b.evaluate(RUN + ".lines"), b.evaluate(RUN + ".frames")
    check(len(lines) == len(ROUTE) + 2 and lines[0] == "gizzard-run 1\n" and len(frames) == len(ROUTE) + 1,
          "recorded: the header and one line for each of the %d keys typed (%d lines)" % (len(ROUTE) + 1, len(lines)))
    click(b, "#share")
    link = b.until(RUN + ".shared", 10)
    check(b.evaluate(RUN + ".copied") or b.evaluate(SHOWN) == [True, link], "Share copies the link, or shows it")
    # Without a clipboard the link is shown in a field, selected for copying.
    b.evaluate("%s.shared = ''; navigator.clipboard.writeText = () => Promise.reject(new Error('no'))" % RUN)
    click(b, "#share")
    again = b.until(RUN + ".shared", 10)
    shown = b.evaluate(SHOWN)
    check(again == link and shown == [True, link, True],
          "without a clipboard Share shows the same link in a field, selected (%s)" % (shown[:1] + shown[2:]))
    return lines, frames, page.frame("frame"), link


def replay(b, link):
    """Opens `link` and waits for all its keys to be played; the run the
    replaying page recorded, the pictures shown at its keys and any fault."""
    open_link(b, link)
    b.until("%s.link == 'played' || %s.fault" % (RUN, RUN), 60)
    return b.evaluate(RUN + ".lines"), b.evaluate(RUN + ".frames"), b.evaluate(RUN + ".fault")


def round_trip(b, url, render):
    lines, frames, last, link = record(b, url)
    base, packed = link.split("#run=")
    check(base == url and packed.startswith("d."), "the link is this page's, with a packed run (#run=d.)")
    text = "".join(lines)
    data = base64.urlsafe_b64decode(packed[2:] + "=" * (-len(packed[2:]) % 4))
    check(zlib.decompress(data, -15).decode() == text, "the link's run is the recorded run, raw deflate in base64url")
    print("note the link for %s + Enter is %d characters (its run file %d bytes)"
          % (ROUTE, len(link), len(text)), flush=True)

    got, got_frames, fault = replay(b, link)
    b.until(STATE + ".ended", 30)
    check(not fault and key_fields(got) == key_fields(lines),
          "replayed: the same keys with the same screen checks %s" % (fault or ""))
    check(got_frames == frames, "replayed: the same picture shown at each key")
    end = bytes(b.evaluate("Array.from(%s.frame.colours)" % STATE))
    check(end == last and b.evaluate(STATE + ".status") == 0, "replayed: the same last picture, and the end")

    short = lines[:4]
    got, got_frames, fault = replay(b, plain_link(url, "".join(short)))
    check(not fault and key_fields(got) == key_fields(short) and got_frames == frames[:3]
          and b.evaluate(STATE + ".screen") == "ProBaseball",
          "a plain link (#run=t.) plays its keys to the ball field %s" % (fault or ""))

    if "--replay" not in subprocess.run([render, "--help"], capture_output=True, text=True).stdout:
        print("note gizzard-render has no --replay: the headless replay is not checked", flush=True)
        return
    with tempfile.TemporaryDirectory() as tmp:
        run_file, png = os.path.join(tmp, "tour.run"), os.path.join(tmp, "end.png")
        with open(run_file, "w") as f:
            f.write(text)
        page_test.write_png(png, last, page_test.palette())
        done = subprocess.run([render, png, "--replay", run_file, "--check"], capture_output=True, text=True)
    check(done.returncode == 0, "gizzard-render --replay ends the shared run on the page's last picture %s"
          % done.stderr.strip())


# Bad links, and what the page says of each.
def bad_links():
    run = "gizzard-run 1\n"
    return [
        ("#run=t.ab$c", "its run is not base64url text"),
        ("#run=t.a", "its run is not base64url text"),
        ("#run=d." + b64url(b"\xff\xfe not deflate"), "its run is damaged: it does not unpack"),
        ("#run=z.abcd", "it is not a GIZZARD run link (#run=d.\u2026 or #run=t.\u2026)"),
        ("#run=t.", "line 1: empty file: a run begins with \"gizzard-run 1\""),
        ("#run=t." + b64url(b"hello\n"), "line 1: not a run file: the first line must be \"gizzard-run 1\""),
        ("#run=d." + b64url(deflated(run + "0.5 x\n0.25 1\n")),
         "line 3: time 0.250 is earlier than the key before, at 0.500"),
        ("#run=t." + b64url((run + "# comment\n1.0 {nokey}\n").encode()), "line 3: unknown key \"{nokey}\""),
        ("#run=t." + b64url((run + "0.2 x 0123456789abcdef\n").encode()),
         "line 2: the screen is not the one this run saw at its key (a run of another version?)"),
    ]


def bad(b, url, render):
    for fragment, reason in bad_links():
        open_link(b, url + fragment)
        try:
            settled(b, "%s.fault && %s.screen == 'Title' && %s.waiting" % (RUN, STATE, STATE), 30)
        except TimeoutError:
            check(False, "%s: a fault and the title (fault %r)" % (fragment[:40], b.evaluate(RUN + ".fault")))
            continue
        seen = b.evaluate("(() => { const e = document.getElementById('fault');"
                          " return [e.getAttribute('role'), !e.hidden && e.offsetHeight > 0, e.textContent]; })()")
        check(seen == ["alert", True, FAULT + reason], "%s: an alert says %r (%s)" % (fragment[:40], reason, seen[2]))
        page_test.matches_render(render, bytes(b.evaluate("Array.from(%s.frame.colours)" % STATE)), "",
                                 "title under a bad link")


def takes_over(b, url):
    """A replay of x, 1 and, at 2.5 s, 3; 6 typed at the games menu takes
    over: it goes back to the main menu and the 3 never comes."""
    open_link(b, plain_link(url, "gizzard-run 1\n0.3 x\n0.6 1\n2.5 3\n"))
    b.until("%s.screen == 'GamesMenu' && %s.waiting" % (STATE, STATE), 10)
    devtools.press(b, devtools.char_event("6"))
    b.until("%s.screen == 'MainMenu' && %s.waiting" % (STATE, STATE), 10)
    # Past the 3's time (the console's clock starts by the program's first wait), which must not come.
    time.sleep(max(0.0, b.evaluate("%s.firstWaitMs + 3000 - performance.now()" % STATE) / 1000))
    keys = [line.split()[1] for line in b.evaluate(RUN + ".lines")[1:]]
    check(b.evaluate(STATE + ".screen") == "MainMenu" and keys == ["x", "1", "6"]
          and b.evaluate(RUN + ".replayed") == 2,
          "a key typed during the replay takes over: x and 1 replayed, then 6, no 3 (keys %s)" % keys)


def everything(b, server, url, render):
    round_trip(b, url, render)
    bad(b, url, render)
    takes_over(b, url)


if __name__ == "__main__":
    sys.exit(page_test.run(everything, __doc__))
