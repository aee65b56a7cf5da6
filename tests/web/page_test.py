#!/usr/bin/env python3
"""The page test: GIZZARD's web page in headless Chromium, served from
127.0.0.1, typed at through the DevTools protocol. Checks the title's pixels,
keys reaching the main menu, the key table, every README picture that needs
no --after against gizzard-render --check, the cursor blinking at the
farewell prompt, the farewell's beeps on the audio clock and its end, the
audio context's life, the window's key rules in the walk (a held key's
auto-repeats taken only while the program waits, 400 keys at once kept to
256 with one bell), and that the page reports no error.

usage: page_test.py PAGE_DIR GIZZARD_RENDER [--required]
Exit 77 (skipped) when Chromium or the built page is missing, 1 with
--required."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import devtools  # noqa: E402
import keyscript  # noqa: E402
import tones  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STATE = "Module.page.state"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def palette():
    with open(os.path.join(ROOT, "console", "palette.hpp")) as f:
        values = re.findall(r"0x([0-9A-Fa-f]{6})", f.read())
    return [bytes.fromhex(v) for v in values[:16]]


def write_png(path, frame, colours):
    """The frame (colour numbers) as an RGB PNG, as gizzard-render reads it."""
    w = frame_width(frame)
    rows = b"".join(b"\0" + b"".join(colours[c] for c in frame[y * w:(y + 1) * w]) for y in range(200))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", w, 200, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                + chunk(b"IEND", b""))


def frame_width(frame):
    return len(frame) // 200


# The special keys of a key script as the browser names them, with their
# Windows key codes.
DOM_KEYS = {"up": ("ArrowUp", 38), "down": ("ArrowDown", 40), "left": ("ArrowLeft", 37),
            "right": ("ArrowRight", 39), "home": ("Home", 36), "end": ("End", 35), "pgup": ("PageUp", 33),
            "pgdn": ("PageDown", 34), "ins": ("Insert", 45), "del": ("Delete", 46),
            **{"f%d" % n: ("F%d" % n, 111 + n) for n in range(1, 13)}}


def script_events(script):
    """The keydowns that type a key script (keyscript.py)."""
    events = []
    for k in keyscript.parse(script):
        name = keyscript.special(k)
        if name:
            dom, vk = DOM_KEYS[name]
            events.append(devtools.key_event(dom, dom, vk=vk))
        else:
            events.append(devtools.char_event(k))
    return events


class Page:
    def __init__(self, browser, url):
        self.b = browser
        browser.call("Page.navigate", url=url)
        browser.until("typeof Module == 'object' && %s.waits > 0" % STATE, 60)
        self.taken = 0

    def type(self, events):
        """Each key at the program's next wait: the program then takes it and waits again."""
        for e in events:
            devtools.press(self.b, e)
            self.taken += 1
            self.b.until("%s.keysTaken >= %d && %s.frameAfterKey" % (STATE, self.taken, STATE), 60)

    def frame(self, which="frameAfterKey"):
        """The screen when the program first waited after the last key (or: waitFrame, frame)."""
        return bytes(self.b.evaluate("Array.from(%s.%s.colours)" % (STATE, which)))

    def state(self, name):
        return self.b.evaluate("%s.%s" % (STATE, name))


def title_pixels(frame):
    w = frame_width(frame)
    where = {}
    for i, c in enumerate(frame):
        where.setdefault(c, []).append((i % w, i // w))
    check(w == 320 and len(frame) == 320 * 200, "title: 320 by 200 (mode 7)")
    check(set(where) <= {1, 6, 7, 14}, "title: only blue, brown, light grey and yellow: %s" % sorted(where))
    check(frame[0] == frame[319] == frame[-320] == frame[-1] == 1, "title: blue to the corners")
    logo = where.get(14, [])
    check(logo and all(70 <= x <= 250 and 68 <= y <= 135 for x, y in logo),
          "title: the yellow logo lies within x 70-250, y 68-135")
    brown = where.get(6, [])
    check(brown and all(104 <= x < 200 and y < 16 for x, y in brown),
          "title: brown texts in rows 1 and 2 from column 14")
    grey = where.get(7, [])
    check(grey and all(176 <= y < 192 and x >= 16 for x, y in grey), "title: light grey texts in rows 23 and 24")


def matches_render(render, frame, script, name):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, name + ".png")
        write_png(png, frame, palette())
        done = subprocess.run([render, png, script, "--check"], capture_output=True, text=True)
    check(done.returncode == 0, "picture %s: the page shows what gizzard-render --check draws %s"
          % (name, done.stderr.strip()))


def pictures():
    with open(os.path.join(ROOT, "docs", "pictures.list")) as f:
        for line in f:
            parts = line.split()
            if not parts or parts[0].startswith("#") or "--after" in parts:
                continue
            yield parts[0], parts[1] if len(parts) > 1 else ""


# What each key press gives the program: (keydown, the keys it yields).
def ctrl(letter):
    return devtools.key_event(letter, "Key" + letter.upper(), modifiers=2, vk=ord(letter.upper()))


KEY_TABLE = [
    (ctrl("a"), [[1]]),
    (ctrl("z"), [[26]]),
    (devtools.key_event("Enter", "Enter", "\r", vk=13), [[13]]),
    (devtools.key_event("Enter", "NumpadEnter", "\r", vk=13), [[13]]),
    (devtools.key_event("Backspace", "Backspace", vk=8), [[8]]),
    (devtools.key_event("Tab", "Tab", vk=9), [[9]]),
    (devtools.key_event("Escape", "Escape", vk=27), [[27]]),
    (devtools.key_event("ArrowUp", "ArrowUp", vk=38), [[0, 72]]),
    (devtools.key_event("ArrowLeft", "ArrowLeft", vk=37), [[0, 75]]),
    (devtools.key_event("PageDown", "PageDown", vk=34), [[0, 81]]),
    (devtools.key_event("Delete", "Delete", vk=46), [[0, 83]]),
    (devtools.key_event("F1", "F1", vk=112), [[0, 59]]),
    (devtools.key_event("F12", "F12", vk=123), []),  # left to the browser
    (devtools.key_event("F10", "F10", vk=121), []),  # sound on and off: a page key
    (devtools.key_event("Shift", "ShiftLeft", modifiers=8, vk=16), []),
    (devtools.char_event("A"), [[65]]),
    (devtools.char_event(" "), [[32]]),
    (devtools.key_event("é", "", "é"), [[130]]),
    (devtools.key_event("€", "KeyE", "€"), []),  # not in code page 437: types nothing
    # The keypad with NUM LOCK off: the keys printed on it.
    (devtools.key_event("ArrowUp", "Numpad8", vk=38), [[0, 72]]),
    (devtools.key_event("Home", "Numpad7", vk=36), [[0, 71]]),
    (devtools.key_event("Delete", "NumpadDecimal", vk=46), [[0, 83]]),
    # With NUM LOCK on: their characters ("8" last: it leaves the main menu).
    (devtools.key_event("+", "NumpadAdd", "+", vk=107), [[43]]),
    (devtools.key_event(".", "NumpadDecimal", ".", vk=110), [[46]]),
    (devtools.key_event("8", "Numpad8", "8", vk=104), [[56]]),
]


def title_menu_and_keys(b, url, render):
    page = Page(b, url)
    check(page.state("screen") == "Title", "the page starts at the title")
    check(page.state("audio") != "none", "the audio context exists from the program's first wait")
    frame = page.frame()
    title_pixels(frame)
    matches_render(render, frame, "", "title (first wait)")
    page.type([devtools.char_event("1")])
    check(page.state("screen") == "MainMenu" and frame_width(page.frame()) == 640,
          "a key at the title reaches the main menu, which waits for a new key")
    before = page.state("keysTaken")
    expected = [k for _, keys in KEY_TABLE for k in keys]
    for event, _ in KEY_TABLE:
        devtools.press(b, event)
    b.until("%s.keysTaken >= %d" % (STATE, before + len(expected)), 10)
    time.sleep(0.3)  # a little longer, in which no further key may come
    got = page.state("keys")[-(page.state("keysTaken") - before):]
    check(got == expected, "key table: %s" % ("as expected" if got == expected else "%s, not %s" % (got, expected)))


def picture_run(b, url, render, name, script):
    page = Page(b, url)
    page.type(script_events(script))
    matches_render(render, page.frame(), script, name)
    return page


# The canvas pixels that differ from the console's frame, as [x, y, 0xRRGGBB].
CANVAS_DIFF = """(() => {
  const f = Module.page.state.frame, pal = %s;
  const d = document.getElementById("screen").getContext("2d").getImageData(0, 0, f.width, f.height).data;
  const out = [];
  for (let i = 0; i < f.colours.length; i++) {
    const rgb = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
    if (rgb !== pal[f.colours[i]]) out.push([i %% f.width, Math.floor(i / f.width), rgb]);
  }
  return out;
})()"""


def cursor_blinks(b):
    """At the prompt the canvas shows the console's frame, and in every other
    half period of the blink an underline: the two bottom pixel rows of the
    cursor's cell in the prompt's colour, light blue."""
    pal = [int.from_bytes(c, "big") for c in palette()]
    seen = []
    for _ in range(10):
        seen.append(b.evaluate(CANVAS_DIFF % pal))
        time.sleep(0.13)  # samples of the blink, about four to a period
    shown = [d for d in seen if d]
    x0, y0 = (shown[0][0][0], shown[0][0][1]) if shown else (0, 0)
    block = sorted([x0 + dx, y0 + dy, pal[9]] for dy in range(2) for dx in range(8))
    check(shown and len(shown) < len(seen) and x0 % 8 == 0 and y0 % 8 == 6
          and all(sorted(d) == block for d in shown),
          "farewell prompt: the cursor blinks as an underline in light blue over the console's picture")


def farewell_end(page, b):
    cursor_blinks(b)
    played = page.state("tones")
    beeps = played[:18]
    tone, gap = tones.BELL_S, tones.BELL_GAP_S
    check(len(played) >= 18 and all(t["hz"] == tones.BELL_HZ and abs(t["length"] - tone) < 1e-9 for t in beeps),
          "farewell: 18 beeps of %g Hz, %g s each" % (tones.BELL_HZ, tone))
    chained = all(abs(beeps[i + 1]["start"] - beeps[i]["start"] - tone - gap) < 1e-9
                  for g in range(0, 18, 6) for i in range(g, g + 5))
    check(chained, "farewell: the six beeps of each burst chained end to start (tone, then the %g s gap)" % gap)
    check(all(beeps[i + 1]["start"] >= beeps[i]["start"] + tone + gap - 1e-9 for i in range(17)),
          "farewell: no beep overlaps the one before")
    last_end = max(t["start"] + t["length"] for t in played)
    audio_now = b.evaluate("Module.page.audioNow()")
    b.until("%s.audio == 'suspended'" % STATE, 10)
    check(b.evaluate("Module.page.audioNow()") >= last_end + 0.9 and audio_now >= beeps[-1]["start"],
          "farewell: the audio clock ran through the beeps and was suspended a second after the last tone")
    page.type(script_events("cheese"))
    devtools.press(b, devtools.char_event("\r"))
    b.until("%s.ended" % STATE, 30)
    last = page.frame("frame")
    time.sleep(0.5)  # half a second in which the last picture must stay
    check(page.state("status") == 0 and page.frame("frame") == last and any(last),
          "farewell: \"cheese\" ends the program with status 0 and the last picture stays")


# --- the key rules in the walk: held keys, and more keys than the queue holds ---

QUEUE_HOLDS = 256


def walk(b, url):
    """A fresh page in the walk, its walker waiting for a key."""
    page = Page(b, url)
    page.type(script_events("x15x"))
    b.until(STATE + ".waiting", 10)
    return page


def next_wait(b, waits, timeout):
    """Waits until the program begins a wait after its first `waits`; the monotonic time it was seen."""
    b.until("%s.waits > %d && %s.waiting" % (STATE, waits, STATE), timeout, every=0.005)
    return time.monotonic()


def action_s(page, b, press):
    """How long one press keeps the walker busy: from the press to its next wait."""
    waits = page.state("waits")
    start = time.monotonic()
    press()
    return next_wait(b, waits, 30) - start


def held(page, b, press, hold, seconds, what):
    """The key held down (hold(seconds) returns the monotonic time of its
    release), repeating: repeats that come while the program waits are
    taken, the others let go, so after the release the program waits again
    once the action under way has ended, and stays waiting."""
    action = action_s(page, b, press)
    taken, waits = page.state("keysTaken"), page.state("waits")
    released = hold(seconds)
    try:
        at = next_wait(b, waits, 30)
    except TimeoutError:
        check(False, "%s held %g s: the program waits again after the keyup (still busy after 30 s, %d keys taken)"
              % (what, seconds, page.state("keysTaken") - taken))
        return
    got = page.state("keysTaken") - taken
    least = 2 if action < seconds else 1
    check(got >= least, "%s held %g s: %d key(s) taken (one action lasts %.3f s: at least %d)"
          % (what, seconds, got, action, least))
    # The action under way at the keyup began before it: it ends within one
    # action's length. Repeats queued while the program was busy would go on
    # acting long after.
    after = at - released
    check(after <= action + 0.2, "%s held %g s: the program waits again %.3f s after the keyup "
          "(within 0.2 s of the end of the action under way, at most %.3f s)" % (what, seconds, after, action + 0.2))
    taken = page.state("keysTaken")
    time.sleep(0.5)  # half a second in which nothing more may happen
    check(page.state("waiting") and page.state("keysTaken") == taken,
          "%s let go: no key comes after the keyup, and the program keeps waiting" % what)


def held_key(page, b, event, seconds, what):
    """A keyboard key held, repeating every 33 ms."""
    held(page, b, lambda: devtools.press(b, event), lambda s: devtools.hold(b, event, s), seconds, what)


def held_keys(b, url):
    page = walk(b, url)
    held_key(page, b, devtools.char_event("s"), 0.9, "S (shrug)")
    held_key(page, b, devtools.key_event("8", "Numpad8", "8", vk=104), 2.0, "keypad 8 (a step up)")


def full_queue(b, url):
    """400 keys at once while the walker looks at its map: the queue keeps
    256 of them, and the rest ring one bell."""
    page = walk(b, url)
    before = len(page.state("tones"))
    devtools.press(b, devtools.char_event("m"))
    b.until("!%s.waiting" % STATE, 10, every=0.005)
    taken = page.state("keysTaken")
    started = time.monotonic()
    devtools.press_all(b, [devtools.char_event("x")] * 400)
    sent = time.monotonic() - started
    busy = page.state("waiting") is False
    kept = page.state("keysTaken") - taken
    check(busy and kept == QUEUE_HOLDS, "400 keys at once (sent in %.2f s) while the walker reads its map: "
          "the queue keeps %d (got %d)" % (sent, QUEUE_HOLDS, kept))
    bells = page.state("tones")[before:]
    check(len(bells) == 1 and bells[0]["hz"] == tones.BELL_HZ and abs(bells[0]["length"] - tones.BELL_S) < 1e-9,
          "the keys that did not fit ring one bell of %g Hz, %g s (got %s)" % (tones.BELL_HZ, tones.BELL_S, bells))


def missing(folder):
    """None when Chromium and the built page are there, else the exit status
    that says what is missing: 77 (skipped), or 1 with --required."""
    gone = [what for what, there in (("chromium", devtools.find_chromium()),
                                     (folder + "/index.html", os.path.exists(folder + "/index.html")),
                                     (folder + "/gizzard.wasm", os.path.exists(folder + "/gizzard.wasm")))
            if not there]
    if not gone:
        return None
    print("%s: missing %s (./dev.sh web builds the page)"
          % ("FAIL" if "--required" in sys.argv else "SKIP", ", ".join(gone)))
    return 1 if "--required" in sys.argv else 77


def run(body, doc, domains=("Runtime", "Log", "Page"), served=None):
    """What each page test's main does: reads PAGE_DIR GIZZARD_RENDER
    [--required], serves the page (or the folder that served(PAGE_DIR)
    makes) on 127.0.0.1 to a headless Chromium, runs body(browser, server,
    url, render), checks that the page reported no error, and returns the
    exit status after the closing line."""
    args = [a for a in sys.argv[1:] if a != "--required"]
    if len(args) != 2:
        print(doc, file=sys.stderr)
        return 2
    folder, render = args
    skip = missing(folder)
    if skip is not None:
        return skip
    server = devtools.Server(served(folder) if served else folder)
    browser = devtools.Browser(devtools.find_chromium())
    try:
        for domain in domains:
            browser.call(domain + ".enable")
        body(browser, server, server.url + "index.html", render)
        errors = browser.errors()
        check(not errors, "no error in the page's console %s" % (errors or ""))
    except (TimeoutError, RuntimeError) as e:
        check(False, str(e))
    finally:
        browser.close()
        server.close()
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


def everything(browser, server, url, render):
    title_menu_and_keys(browser, url, render)
    held_keys(browser, url)
    full_queue(browser, url)
    for name, script in pictures():
        page = picture_run(browser, url, render, name, script)
        if name == "farewell":
            farewell_end(page, browser)


if __name__ == "__main__":
    sys.exit(run(everything, __doc__))
