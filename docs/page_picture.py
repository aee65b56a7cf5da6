#!/usr/bin/env python3
"""Takes the README's pictures of the web page: the built page in headless
Chromium at the title's wait for a key, 800 by 480 with a keyboard and a
mouse, or with --phone on a phone's screen with touch, where the touch keys
show: 390 by 844 CSS pixels, two device pixels each.

usage: docs/page_picture.py [--phone] [PAGE_DIR [OUT.png]]
  (default build-web, docs/pictures/web_page.png or web_page_phone.png)"""

import base64
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import devtools  # noqa: E402


def main():
    args = sys.argv[1:]
    phone = "--phone" in args
    args = [a for a in args if a != "--phone"]
    page = args[0] if args else os.path.join(ROOT, "build-web")
    name = "web_page_phone.png" if phone else "web_page.png"
    out = args[1] if len(args) > 1 else os.path.join(ROOT, "docs", "pictures", name)
    server = devtools.Server(page)
    browser = devtools.Browser(devtools.find_chromium())
    try:
        if phone:
            browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=2, mobile=True)
        else:
            browser.call("Emulation.setDeviceMetricsOverride", width=800, height=480, deviceScaleFactor=1,
                         mobile=False)
        browser.call("Page.navigate", url=server.url + "index.html")
        browser.until("typeof Module == 'object' && Module.page.state.waits > 0", 60)
        browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        shot = browser.call("Page.captureScreenshot", format="png")["data"]
        with open(out, "wb") as f:
            f.write(base64.b64decode(shot))
        print("drew", out)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
