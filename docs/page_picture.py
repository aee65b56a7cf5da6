#!/usr/bin/env python3
"""Takes the README's picture of the web page: the built page in headless
Chromium, 800 by 480, at the title's wait for a key.

usage: docs/page_picture.py [PAGE_DIR [OUT.png]]  (default build-web, docs/pictures/web_page.png)"""

import base64
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import devtools  # noqa: E402


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "pictures", "web_page.png")
    server = devtools.Server(page)
    browser = devtools.Browser(devtools.find_chromium())
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=800, height=480, deviceScaleFactor=1, mobile=False)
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
