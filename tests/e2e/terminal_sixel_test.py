#!/usr/bin/env python3
"""The title in xterm as a sixel terminal: a blue ground of 4:3 shape with the
yellow logo within its area, from a screenshot of the X screen, before and
after xterm repaints its window from the images it keeps; then the same
behind a terminal that answers the program's questions late and in pieces
(terminal_sixel_late.py): the late answer turns the picture to sixel, and no
piece of it is taken as a key, which would end the title.

usage: terminal_sixel_test.py GIZZARD   (on an X server: DISPLAY set)
"""

import os
import shlex
import subprocess
import sys
import time

BLUE = (0x00, 0x00, 0xAA)
YELLOW = (0xFF, 0xFF, 0x55)


def screenshot():
    """The X screen as (width, height, rgb bytes)."""
    data = subprocess.run(['import', '-silent', '-window', 'root', '-crop', '1000x800+0+0', '-depth', '8', 'ppm:-'],
                          capture_output=True, timeout=20).stdout
    fields = []
    at = 0
    while len(fields) < 4:  # P6 width height maxval, then one blank
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), int(fields[2]), data[at + 1:]


def box_of(w, h, rgb, colour):
    xs, ys, n = [], [], 0
    want = bytes(colour)
    for y in range(0, h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        first = row.find(want)
        while first != -1 and first % 3 != 0:
            first = row.find(want, first + 1)
        if first == -1:
            continue
        last = row.rfind(want)
        while last % 3 != 0:
            last = row.rfind(want, 0, last)
        xs += [first // 3, last // 3]
        ys.append(y)
        n += 1
    if not ys:
        return None
    return min(xs), min(ys), max(xs), max(ys)


# Each channel to the nearest of the console's levels 0, 85, 170, 255: the
# terminal rounds the picture's colours through percentages.
LEVELS = bytes(min(255, round(v / 85) * 85) for v in range(256))


def check(shot):
    w, h, rgb = shot
    rgb = rgb.translate(LEVELS)
    blue = box_of(w, h, rgb, BLUE)
    yellow = box_of(w, h, rgb, YELLOW)
    if not blue or not yellow:
        return 'no blue ground and yellow logo yet'
    bw, bh = blue[2] - blue[0] + 1, blue[3] - blue[1] + 1
    if bw < 320 or abs(bw / bh - 4 / 3) > 0.02:
        return 'the blue ground is %dx%d, not a 4:3 picture' % (bw, bh)
    # The logo within x 70 to 250 and y 68 to 135 of the 320 by 200 picture.
    sx, sy = bw / 320, bh / 200
    lx0, ly0 = (yellow[0] - blue[0]) / sx, (yellow[1] - blue[1]) / sy
    lx1, ly1 = (yellow[2] - blue[0]) / sx, (yellow[3] - blue[1]) / sy
    if lx0 < 69 or ly0 < 67 or lx1 > 251 or ly1 > 136 or lx1 - lx0 < 150 or ly1 - ly0 < 30:
        return 'the logo lies at x %.0f-%.0f, y %.0f-%.0f of the picture' % (lx0, lx1, ly0, ly1)
    return None


def shows_title(name):
    """True when the title shows within the deadline."""
    deadline = time.monotonic() + 30
    while True:
        shot = screenshot()  # the top-left of the X screen, where the terminal is
        problem = check(shot)
        if not problem:
            return True
        if time.monotonic() > deadline:
            print('FAIL %s: %s' % (name, problem))
            return False
        time.sleep(0.2)


def title(name, program):
    """True when the title shows in xterm as `program` runs (a command line),
    and again once xterm has repainted its window from what it keeps."""
    run = 'env -u COLORTERM %s --terminal --mute' % program
    term = subprocess.Popen(['xterm', '-ti', 'vt340', '-geometry', '110x40+0+0', '-e', 'sh', '-c', run])
    try:
        if not shows_title(name):
            return False
        # A window mapped over the screen and taken away: the X server clears
        # xterm's window to its white ground and xterm paints it again.
        subprocess.run(['xrefresh'], check=True, timeout=20)
        if not shows_title(name + ', repainted'):
            return False
        print('ok %s' % name)
        return True
    finally:
        term.terminate()
        term.wait(10)


def main():
    program = shlex.quote(os.path.abspath(sys.argv[1]))
    late = shlex.quote(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'terminal_sixel_late.py'))
    # The answer's second piece comes well after a lone Escape's wait (50 ms).
    ok = title('sixel title', program)
    ok = title('sixel title, answers late and in pieces', '%s %s 0.3 %s' % (sys.executable, late, program)) and ok
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
