#!/usr/bin/env python3
"""The page on a phone: headless Chromium with a phone's screen and touch
(Emulation.setDeviceMetricsOverride, Emulation.setTouchEmulationEnabled).
Checks the touch keys in portrait and landscape on three phone sizes (real
buttons named by their key, at least 44 CSS px, none over the 4:3 picture
or another key, all on the screen), a whole tour by taps alone against
gizzard-render (title, main menu, games menu, the walk by keypad taps, back,
the farewell), typing through the text field with Input.insertText and with
an input method's composition (Input.imeSetComposition, then its commit),
the focus staying in the field while keys are tapped, and a held touch key
repeating as a held key does and stopping at its release.

usage: phone_test.py PAGE_DIR GIZZARD_RENDER [--required] [--shots DIR]
Exit 77 (skipped) when Chromium or the built page is missing, 1 with
--required. --shots keeps a screenshot of each phone size in DIR."""

import base64
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import devtools  # noqa: E402
import page_test  # noqa: E402
from page_test import STATE, check  # noqa: E402

# Phone screens in CSS pixels, with their device pixel ratios.
PHONES = [(390, 844, 3), (844, 390, 3), (360, 640, 2), (640, 360, 2)]
SHOTS = None  # where --shots keeps the screenshots
KEY_NAMES = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "q", "y", "k", "s", "h", "m",
             "Space", "Enter", "Backspace", "Type text", "Save the picture (F9)", "Share this run"}

BOXES = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const c = document.getElementById("screen");
  return { picture: box(c), ratio: devicePixelRatio, rendering: getComputedStyle(c).imageRendering,
           w: innerWidth, h: innerHeight, side: Module.page.state.layout.side,
           keys: [...document.querySelectorAll("#keys > *")].map((e) => ({
             tag: e.tagName, name: e.getAttribute("aria-label"), box: box(e) })) };
})()"""


def key(name):
    return '#keys [aria-label="%s"]' % name


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.01 and min(a[3], b[3]) - max(a[1], b[1]) > 0.01


def phone(b, w, h, ratio):
    b.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=ratio, mobile=True,
           screenOrientation={"type": "portraitPrimary" if h > w else "landscapePrimary",
                              "angle": 0 if h > w else 90})


def layouts(b, url, shots):
    for w, h, ratio in PHONES:
        phone(b, w, h, ratio)
        page_test.Page(b, url)
        got = b.evaluate(BOXES)
        what = "%dx%d" % (w, h)
        pic, keys = got["picture"], got["keys"]
        pw, ph = pic[2] - pic[0], pic[3] - pic[1]
        names = {k["name"] for k in keys}
        check(names == KEY_NAMES and all(k["tag"] == "BUTTON" for k in keys if k["name"] != "Type text"),
              "%s: the touch keys are buttons named by their key %s" % (what, sorted(names ^ KEY_NAMES)))
        small = [k["name"] for k in keys if k["box"][2] - k["box"][0] < 44 or k["box"][3] - k["box"][1] < 44]
        check(not small, "%s: every key at least 44 by 44 CSS px %s" % (what, small))
        over = [k["name"] for k in keys if overlap(k["box"], pic)]
        check(not over, "%s: no key over the picture (%.0f by %.0f) %s" % (what, pw, ph, over))
        pairs = [(p["name"], q["name"]) for i, p in enumerate(keys) for q in keys[i + 1:] if overlap(p["box"], q["box"])]
        check(not pairs, "%s: no key over another %s" % (what, pairs))
        out = [k["name"] for k in keys + [{"name": "picture", "box": pic}]
               if k["box"][0] < -0.01 or k["box"][1] < -0.01 or k["box"][2] > w + 0.01 or k["box"][3] > h + 0.01]
        check(not out, "%s: the picture and every key on the screen %s" % (what, out))
        side = "below" if h > w else "beside"
        check(got["side"] == side and abs(pw * 3 - ph * 4) < 0.5,
              "%s: the keys %s the 4:3 picture (%s)" % (what, side, got["side"]))
        whole = abs(pw * ratio / 640 - round(pw * ratio / 640)) < 1e-6
        check(whole or got["rendering"] in ("pixelated", "crisp-edges"),
              "%s: the picture at whole device pixels (%g) or pixelated (%s)"
              % (what, pw * ratio / 640, got["rendering"]))
        if shots:
            os.makedirs(shots, exist_ok=True)
            shot = b.call("Page.captureScreenshot", format="png")["data"]
            with open(os.path.join(shots, "phone_%s.png" % what), "wb") as f:
                f.write(base64.b64decode(shot))


class TouchPage(page_test.Page):
    def tap(self, names):
        """Each key tapped at the program's next wait, as Page.type presses them."""
        for name in names:
            devtools.tap(self.b, key(name))
            self.taken += 1
            self.b.until("%s.keysTaken >= %d && %s.frameAfterKey" % (STATE, self.taken, STATE), 60)

    def typed(self, count):
        """`count` characters came through the text field: taken, and waited after."""
        self.taken += count
        self.b.until("%s.keysTaken >= %d && %s.frameAfterKey" % (STATE, self.taken, STATE), 30)
        check(self.state("keysTaken") == self.taken, "typed: %d keys, no more" % count)

    def row(self, text):
        """Waits until a row of the text mirror reads `text`."""
        expr = ("[...document.querySelectorAll('#mirror div')].some((d) => d.textContent.trim() === %r)"
                % text)
        try:
            self.b.until(expr, 10)
            return True
        except TimeoutError:
            return False


WALK = "896321475"  # the keypad's 3 by 3 block, once each


def tour(b, url, render):
    phone(b, 390, 844, 3)
    page = TouchPage(b, url)
    page.tap(["1"])
    check(page.state("screen") == "MainMenu", "tour: a tap at the title leads to the main menu")
    page.tap(["1", "5", "Space"])
    check(page.state("screen") == "LostInTheDark", "tour: taps on 1 and 5 lead into the walk")
    page.tap(list(WALK))
    page_test.matches_render(render, page.frame(), "115 " + WALK, "the walk by keypad taps")
    page.tap(["q", "Space", "6"])
    check(page.state("screen") == "MainMenu", "tour: q, Space and 6 lead back to the main menu")
    page.tap(["3"])
    check(page.state("screen") == "Farewell" and page.row("Type the word 'cheese' to leave."),
          "tour: 3 leads to the farewell's prompt")
    devtools.tap(b, "#typing")
    focused = "document.activeElement && document.activeElement.id"
    check(b.evaluate(focused) == "typing", "the Type key focuses the text field (the phone's keyboard)")
    b.call("Input.insertText", text="cheddar")
    page.typed(7)
    check(page.row("? cheddar"), "Input.insertText: the field's text reaches the prompt as typed")
    page.tap(["Enter"])
    check(b.evaluate(focused) == "typing", "a tapped key leaves the focus in the text field")
    check(page.row("You typed cheddar when you were supposed to type cheese.  Try again."),
          "a wrong word typed through the field gets its answer")
    waits = page.state("waits")
    for part in ("c", "ch", "chees"):
        b.call("Input.imeSetComposition", text=part, selectionStart=len(part), selectionEnd=len(part))
    time.sleep(0.3)  # a moment in which the composing text must not reach the program
    check(page.state("keysTaken") == page.taken and page.state("waits") == waits,
          "while an input method composes, nothing reaches the program")
    b.call("Input.insertText", text="cheese")  # the commit
    page.typed(6)
    check(page.row("? cheese"), "the committed composition reaches the prompt once")
    devtools.tap(b, key("Enter"))
    b.until("%s.ended" % STATE, 30)
    check(page.state("status") == 0 and page.row("YAY!!!!!"), "\"cheese\" by touch ends the program with YAY!!!!!")


def held_touch(b, url):
    phone(b, 844, 390, 3)
    page = page_test.walk(b, url)
    for name, seconds, what in (("s", 0.9, "touch key s (shrug)"), ("8", 2.0, "touch key 8 (a step up)")):
        page_test.held(page, b, lambda: devtools.tap(b, key(name)),
                       lambda s: devtools.touch_hold(b, key(name), s), seconds, what)


def everything(browser, server, url, render):
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    layouts(browser, url, SHOTS)
    tour(browser, url, render)
    held_touch(browser, url)


if __name__ == "__main__":
    if "--shots" in sys.argv:
        at = sys.argv.index("--shots")
        SHOTS = sys.argv[at + 1]
        del sys.argv[at:at + 2]
    sys.exit(page_test.run(everything, __doc__))
