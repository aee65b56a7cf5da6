"""Headless Chromium driven over --remote-debugging-pipe with the DevTools
protocol, and the page served from a folder on 127.0.0.1: what the page test
and the page benchmark share. Standard library only."""

import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """What `python3 -m http.server` does, without a line per request; while
    the server is offline it drops every connection unanswered."""

    def handle(self):
        if not self.server.offline:
            super().handle()

    def log_message(self, *args):
        pass


class Server:
    """Serves `folder` on 127.0.0.1 at a free port; `offline` True drops every request."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.offline = False
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def set_offline(self, offline):
        self.httpd.offline = offline

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


REPLY_S = 60  # the longest Chromium may take to answer one command


class Browser:
    """One headless Chromium with one page, spoken to through fds 3 and 4;
    with `sound_env`, one with a window on that environment's DISPLAY whose
    page is heard through its sound server."""

    def __init__(self, chromium, sound_env=None):
        self.profile = tempfile.mkdtemp(prefix="gizzard-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        quiet = ["--headless=new", "--mute-audio"] if sound_env is None else []
        args = [chromium, *quiet, "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self.profile, "--remote-debugging-pipe"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        args.append("about:blank")

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, preexec_fn=child_fds, pass_fds=(3, 4), env=sound_env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def _read_message(self, deadline, method=""):
        while b"\0" not in self.buffer:
            if not select.select([self.from_browser], [], [], max(0.0, deadline - time.monotonic()))[0]:
                raise TimeoutError("Chromium did not answer %s within %d s" % (method, REPLY_S))
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, browser=False, **params):
        """Sends one command (to the page unless browser=True) and returns its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session and not browser:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + REPLY_S
        while True:
            reply = self._read_message(deadline, method)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def send_all(self, method, many):
        """Sends one command per parameter set in `many` at once, without
        waiting between them, then waits for every reply."""
        first = self.next_id + 1
        chunks = []
        for params in many:
            self.next_id += 1
            message = {"id": self.next_id, "method": method, "params": params}
            if self.session:
                message["sessionId"] = self.session
            chunks.append(json.dumps(message).encode() + b"\0")
        os.write(self.to_browser, b"".join(chunks))
        waiting = set(range(first, self.next_id + 1))
        deadline = time.monotonic() + REPLY_S
        while waiting:
            reply = self._read_message(deadline, method)
            if reply.get("id") in waiting:
                waiting.discard(reply["id"])
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
            elif "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def until(self, expression, timeout=30.0, every=0.02):
        """Evaluates `expression` until it is truthy; returns its value or raises."""
        end = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError("still false after %.0f s: %s" % (timeout, expression))
            time.sleep(every)

    def errors(self):
        """Everything the page reported as an error so far."""
        self.evaluate("0")  # collects events that came in meanwhile
        found = []
        for e in self.events:
            m, p = e["method"], e.get("params", {})
            if m == "Runtime.exceptionThrown":
                found.append(p["exceptionDetails"].get("exception", {}).get("description")
                             or p["exceptionDetails"].get("text"))
            elif m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                found.append(" ".join(str(a.get("value", a.get("description"))) for a in p.get("args", [])))
            elif m == "Log.entryAdded" and p["entry"].get("level") == "error":
                found.append(p["entry"].get("text"))
        return found

    def close(self):
        try:
            self.call("Browser.close", browser=True)
        except (RuntimeError, OSError, TimeoutError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def process_ids(self):
        """Chromium and every process it started."""
        ids, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            ids.append(pid)
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(c) for c in f.read().split()]
            except OSError:
                pass
        return ids


# KeyboardEvent.code and Windows key code of the keys a test types.
def key_event(key, code, text="", modifiers=0, vk=0):
    return {"key": key, "code": code, "text": text, "unmodifiedText": text,
            "modifiers": modifiers, "windowsVirtualKeyCode": vk}


def char_event(c):
    """The keydown that types one character on a US layout."""
    if c == "\r":
        return key_event("Enter", "Enter", "\r", vk=13)
    if c == "\b":
        return key_event("Backspace", "Backspace", vk=8)
    if c == "\t":
        return key_event("Tab", "Tab", vk=9)
    if c == "\x1b":
        return key_event("Escape", "Escape", vk=27)
    if c == " ":
        return key_event(" ", "Space", " ", vk=32)
    if c.isdigit():
        return key_event(c, "Digit" + c, c, vk=ord(c))
    if c.isascii() and c.isalpha():
        return key_event(c, "Key" + c.upper(), c, modifiers=8 if c.isupper() else 0, vk=ord(c.upper()))
    return key_event(c, "", c)


def key_up(event):
    up = dict(event, type="keyUp")
    up.pop("text", None)
    up.pop("unmodifiedText", None)
    return up


def press(browser, event):
    browser.call("Input.dispatchKeyEvent", type="keyDown", **event)
    browser.call("Input.dispatchKeyEvent", **key_up(event))


def press_all(browser, events):
    """Every key pressed and let go, all sent at once."""
    many = []
    for e in events:
        many += [dict(e, type="keyDown"), key_up(e)]
    browser.send_all("Input.dispatchKeyEvent", many)


def hold(browser, event, seconds, every=0.033):
    """A key held down: its keydown, then a keydown flagged as an
    auto-repeat every `every` seconds, then its keyup after `seconds`.
    Returns the monotonic time of the keyup."""
    start = time.monotonic()
    browser.call("Input.dispatchKeyEvent", type="keyDown", **event)
    n = 1
    while start + n * every < start + seconds:
        time.sleep(max(0.0, start + n * every - time.monotonic()))
        browser.call("Input.dispatchKeyEvent", type="keyDown", autoRepeat=True, **event)
        n += 1
    time.sleep(max(0.0, start + seconds - time.monotonic()))
    browser.call("Input.dispatchKeyEvent", **key_up(event))
    return time.monotonic()


# --- touch ---

def centre(browser, selector):
    """The middle of the element that `selector` finds, in CSS pixels."""
    return browser.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))


def touch_start(browser, selector):
    x, y = centre(browser, selector)
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])


def touch_end(browser):
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def tap(browser, selector):
    touch_start(browser, selector)
    touch_end(browser)


def touch_hold(browser, selector, seconds):
    """A finger on the element for `seconds`; returns the monotonic time it is lifted."""
    start = time.monotonic()
    touch_start(browser, selector)
    time.sleep(max(0.0, start + seconds - time.monotonic()))
    touch_end(browser)
    return time.monotonic()
