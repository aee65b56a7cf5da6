#!/usr/bin/env python3
"""A terminal that answers late and in pieces: runs a program on a pty of its
own and holds back what the terminal sends until the program has begun its
picture, then passes the first 6 bytes, and the rest GAP seconds later.

usage: terminal_sixel_late.py GAP PROGRAM [ARGUMENTS...]   (in a terminal)
"""

import fcntl
import os
import pty
import select
import sys
import termios
import time
import tty

PICTURE_STARTS = (b'\xe2\x96\x80', b'\x1bP')  # a half block, a sixel image


def main():
    gap = float(sys.argv[1])
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b'\0' * 8)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.execvp(sys.argv[2], sys.argv[2:])
    tty.setraw(0)
    held, written, due = b'', b'', []  # due: (time, bytes) to pass on
    begun, first = False, True
    while True:
        timeout = max(0.0, due[0][0] - time.monotonic()) if due else None
        ready, _, _ = select.select([0, fd], [], [], timeout)
        if fd in ready:
            try:
                out = os.read(fd, 65536)
            except OSError:
                out = b''
            if not out:
                break
            os.write(1, out)
            if not begun:
                seen = written + out
                begun = any(p in seen for p in PICTURE_STARTS)
                written = seen[-2:]  # the start of a mark cut between reads
        if 0 in ready:
            held += os.read(0, 4096)
        if begun and held:
            now = time.monotonic()
            if first:  # the answers
                due += [(now, held[:6]), (now + gap, held[6:])]
                first = False
            else:  # in order, behind them
                due.append((max([now] + [d for d, _ in due]), held))
            held = b''
        while due and due[0][0] <= time.monotonic():
            os.write(fd, due.pop(0)[1])
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


if __name__ == '__main__':
    sys.exit(main())
