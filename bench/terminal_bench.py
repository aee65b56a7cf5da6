#!/usr/bin/env python3
"""Figures for the terminal host, in a tmux pane: the first frame after start,
the bytes written for a whole tour and at an idle prompt, and the CPU time
spent idle at the prompt against `sleep`. Prints figures; never fails.

usage: terminal_bench.py GIZZARD
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'e2e'))
from terminal_tmux import Failure, Pane  # noqa: E402

IDLE_S = 5
TICK = os.sysconf('SC_CLK_TCK')
HALF_BLOCK = '\u2580'.encode()


def cpu_ms(pid):
    """CPU time of all the process's threads: from schedstat in nanoseconds, else from stat in ticks."""
    total = 0.0
    try:
        for t in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/schedstat' % (pid, t)) as f:
                total += int(f.read().split()[0]) / 1e6
        return total
    except (OSError, ValueError):
        with open('/proc/%d/stat' % pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000 / TICK  # utime, stime


def quiet(pane, seconds=1.0, limit=30):
    """Until the pane's output has not grown for `seconds` (the screen is drawn)."""
    deadline = time.monotonic() + limit
    last, since = len(pane.output()), time.monotonic()
    while time.monotonic() < deadline and time.monotonic() - since < seconds:
        time.sleep(0.05)
        n = len(pane.output())
        if n != last:
            last, since = n, time.monotonic()


def idle(pane, pid):
    """Bytes written and CPU milliseconds used over IDLE_S seconds."""
    out, cpu = len(pane.output()), cpu_ms(pid)
    time.sleep(IDLE_S)
    return len(pane.output()) - out, cpu_ms(pid) - cpu


def sleep_cpu():
    p = subprocess.Popen(['sleep', str(IDLE_S)])
    cpu = 0.0
    while p.poll() is None:
        try:
            cpu = cpu_ms(p.pid)
        except OSError:
            break
        time.sleep(0.1)
    return cpu


def tour(pane):
    """Every screen of the menus, a game and the farewell, to the end."""
    steps = [('x', 'Main Menu'), ('2', None), ('x', 'Main Menu'), ('1', 'Games Menu'), ('3', 'Press any key!'),
             ('x', None), ('q', 'Games Menu'), ('6', 'Main Menu'), ('3', "Type the word 'cheese' to leave.")]
    for key, text in steps:
        pane.text(key)
        if text:
            pane.wait_text(text, 30)
        else:
            mark = len(pane.output())
            pane.wait('a picture', lambda: HALF_BLOCK in pane.output()[mark:])


def main():
    program = os.path.abspath(sys.argv[1])
    pane = Pane(program, ['--mute'])
    try:
        pane.wait('the first frame', lambda: HALF_BLOCK in pane.output(), 20)
        first_ms = (time.monotonic() - pane.started) * 1000
        pid = pane.program_pid()
        quiet(pane)
        title_bytes, title_cpu = idle(pane, pid)
        tour(pane)
        quiet(pane)  # the scolding's bells end
        prompt_bytes, prompt_cpu = idle(pane, pid)
        pane.text('cheese')
        pane.keys('Enter')
        pane.wait_text('YAY!!!!!')
        pane.keys('x')
        pane.status()
        total = len(pane.output())
        print('terminal host (tmux 80x25, half blocks, 16 colours):')
        print('  first frame after start:        %6.0f ms (from the program\'s start in its pane)' % first_ms)
        print('  whole tour, bytes written:      %6d' % total)
        print('  idle %d s at the title, bytes:   %6d, CPU %6.2f ms' % (IDLE_S, title_bytes, title_cpu))
        print('  idle %d s at the prompt, bytes:  %6d, CPU %6.2f ms' % (IDLE_S, prompt_bytes, prompt_cpu))
        print('  sleep %d s, CPU (the floor):                  %6.2f ms' % (IDLE_S, sleep_cpu()))
    except Failure as e:
        print('terminal bench could not finish: %s' % e)
    finally:
        pane.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
