#!/usr/bin/env python3
"""The program in a terminal (tmux): the screens' cells and colours, a game by
keys, the farewell with its bells, resizing, and the terminal given back after
every way of ending.

usage: terminal_test.py GIZZARD SCENARIO   (screens, farewell, sound, endings, stop, resize, redirect)
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_tmux import Failure, Pane  # noqa: E402

MAIN_MENU = [(7, 22, "GIZZARD V. 1.239839289281- Main Menu"), (8, 22, "\u2550" * 36),
             (10, 26, "1) GIZZARD games menu"), (11, 26, "2) See the pissed-off trapezoid"),
             (12, 26, "3) Quit"), (13, 26, "4) Leave"), (14, 26, "5) Exit"), (15, 26, "6) End"),
             (16, 26, "7) Vamoose"), (17, 26, "8) Get outta here"), (18, 26, "9) Hasta!")]
GAMES_MENU = [(8, 31, "GIZZARD Games Menu"), (9, 31, "\u2550" * 18), (12, 30, "1) Clock-kicking game"),
              (13, 30, "2) Vurez-Ezorezo!"), (14, 30, "3) Zud Avozorov '94"),
              (15, 30, "4) Vedovoro Dididider 1.0"), (16, 30, "5) Revi zi roz Urod"), (17, 30, "6) Return to Main")]
FAREWELL_BEEPS = 18
WRONG_WORD_BEEPS = 10


def text_screen(lines, fg=7, bg=0):
    """The 80 by 25 cells of a text screen with these texts, all in one colour pair."""
    grid = [[(' ', fg, bg) for _ in range(80)] for _ in range(25)]
    for row, col, text in lines:
        for i, ch in enumerate(text):
            grid[row - 1][col - 1 + i] = (ch, fg, bg)
    return grid


def placed(pane, lines, left=0, top=0):
    """Whether the pane shows exactly this text screen at (left, top), the rest blank."""
    want = text_screen(lines)
    got = pane.cells()
    for r in range(pane.rows):
        for c in range(pane.cols):
            inside = top <= r < top + 25 and left <= c < left + 80
            if inside and got[r][c] != want[r - top][c - left]:
                return False
            if not inside and got[r][c][0] != ' ':
                return False
    return True


def wait_screen(pane, name, lines, left=0, top=0, seconds=15):
    try:
        pane.wait(name, lambda: placed(pane, lines, left, top), seconds)
    except Failure as e:
        raise Failure('%s\nfirst cells that differ: %s' % (e, diff_screen(pane, lines, left, top)))


def diff_screen(pane, lines, left, top):
    want, got = text_screen(lines), pane.cells()
    return ['row %d col %d: %r, want %r' % (r + 1, c + 1, got[r + top][c + left], want[r][c])
            for r in range(min(25, pane.rows - top)) for c in range(min(80, pane.cols - left))
            if got[r + top][c + left] != want[r][c]][:5]


def to_main_menu(pane):
    pane.wait('the title', lambda: '\u2580' in pane.screen_text())
    pane.text('x')
    wait_screen(pane, 'the main menu', MAIN_MENU)


def to_farewell_prompt(pane, key):
    """From the title to the farewell's prompt, its scolding's bells rung."""
    to_main_menu(pane)
    pane.keys(key)
    pane.wait_text("Type the word 'cheese' to leave.", 30)
    pane.wait('the bells of the scolding', lambda: pane.output().count(b'\a') >= FAREWELL_BEEPS, 15)


def check_title(pane):
    """Waits for the title as half blocks: a blue ground, the yellow logo in its area, the texts in their rows."""
    problem = ['nothing yet']

    def done():
        problem[0] = title_problem(pane.cells())
        return problem[0] is None
    try:
        pane.wait('the whole title', done)
    except Failure as e:
        raise Failure('%s\n%s' % (problem[0], e))


def title_problem(cells):
    def cells_of(colour):
        return [(r, c) for r, row in enumerate(cells) for c, cell in enumerate(row)
                if cell[0] == '\u2580' and colour in (cell[1], cell[2])]

    # 25 rows of 8 pixel rows each, 66 columns of 320/66 pixels, 7 columns in from the left.
    def col(x):
        return 7 + x * 66 // 320
    blue, yellow, brown, grey = cells_of(1), cells_of(14), cells_of(6), cells_of(7)
    if len(blue) < 66 * 25 // 2:
        return 'the ground is not blue: %d blue cells' % len(blue)
    if not yellow:
        return 'no logo'
    rows = {r for r, _ in yellow}
    cols = {c for _, c in yellow}
    if min(rows) < 68 // 8 or max(rows) > 135 // 8 or min(cols) < col(70) or max(cols) > col(250):
        return 'the logo leaves its area: rows %d-%d, columns %d-%d' % (min(rows), max(rows), min(cols), max(cols))
    if max(cols) - min(cols) < 30 or max(rows) - min(rows) < 4:
        return 'the logo is too small: rows %s, columns %d-%d' % (sorted(rows), min(cols), max(cols))
    # "=GoofyBytes=" (row 1, column 14) and "Presents" (row 2, column 16) in brown;
    # the two lines at rows 23 and 24 in light grey.
    for r, first, length in ((0, 14, 12), (1, 16, 8)):
        cs = [c for rr, c in brown if rr == r]
        if not cs or min(cs) < col((first - 1) * 8) or max(cs) > col((first - 1 + length) * 8):
            return 'row %d text not where it belongs: %s' % (r + 1, cs)
    if {r for r, _ in brown} != {0, 1}:
        return 'brown text in rows %s' % sorted(r + 1 for r, _ in brown)
    grey_rows = {r for r, _ in grey}
    if grey_rows != {22, 23}:
        return 'light grey text in rows %s, not 23 and 24' % sorted(r + 1 for r in grey_rows)
    return None


def check_ended_well(pane, status=0):
    got = pane.status()
    if got != status:
        raise Failure('exit status %d, not %d' % (got, status))
    if pane.file('before') != pane.file('after'):
        raise Failure('the terminal was not given back: stty -g %r, then %r' % (pane.file('before'), pane.file('after')))


def scenario_screens(program):
    pane = Pane(program, ['--mute'])
    try:
        check_title(pane)
        pane.text('x')
        wait_screen(pane, 'the main menu', MAIN_MENU)
        for k in ('0', 'a', ' ', 'Up'):  # keys the menu ignores
            pane.keys(k)
        pane.keys('1')
        wait_screen(pane, 'the games menu', GAMES_MENU)
        # A game by keys: the baseball title, then the green field until q.
        pane.keys('3')
        pane.wait_text('Press any key!')
        pane.keys('x')
        pane.wait('the green field', lambda: sum(c[0] == '\u2580' and c[1] == 2 and c[2] == 2
                                                 for row in pane.cells() for c in row) > 500)
        pane.keys('q')
        wait_screen(pane, 'the games menu after the game', GAMES_MENU)
        pane.keys('6')
        wait_screen(pane, 'the main menu again', MAIN_MENU)
        pane.keys('C-c')
        check_ended_well(pane)
    finally:
        pane.close()
    # In 24-bit colour the console's own light grey on black.
    pane = Pane(program, ['--mute'], env={'COLORTERM': 'truecolor'})
    try:
        pane.wait('the title', lambda: '\u2580' in pane.screen_text())
        pane.text('x')
        pane.wait_text('Main Menu')
        out = pane.output()
        if b'\x1b[38;2;170;170;170;48;2;0;0;0m' not in out or b'\x1b[37;40m' in out:
            raise Failure('the menu is not in 24-bit colour')
        pane.keys('C-c')
        check_ended_well(pane)
    finally:
        pane.close()


def scenario_farewell(program):
    pane = Pane(program, ['--mute'])
    try:
        to_farewell_prompt(pane, '7')
        prompt = [row for row in pane.cells() if ''.join(c[0] for c in row).startswith('? ')]
        if not prompt or prompt[-1][0][1] != 9:
            raise Failure('no light blue prompt')
        pane.text('gouda')
        pane.keys('Enter')
        pane.wait_text('Try again.')
        pane.wait('the bells of a wrong word',
                  lambda: pane.output().count(b'\a') >= FAREWELL_BEEPS + WRONG_WORD_BEEPS, 15)
        pane.text('cheese')
        pane.keys('Enter')
        pane.wait_text('YAY!!!!!')
        time.sleep(0.5)  # a while to show that the last screen stays until a key
        if pane.file('status'):
            raise Failure('the program ended before a key after the farewell')
        pane.keys('x')
        check_ended_well(pane)
        bells = pane.output().count(b'\a')
        if bells != FAREWELL_BEEPS + WRONG_WORD_BEEPS:
            raise Failure('%d bells, not %d' % (bells, FAREWELL_BEEPS + WRONG_WORD_BEEPS))
    finally:
        pane.close()


def scenario_sound(program):
    """A local session plays the beeps on the sound device (SDL's disk driver
    here) and rings no bell; over SSH no device is tried and each beep rings
    the terminal's bell once."""
    folder = tempfile.mkdtemp(prefix='gz-sound-')
    audio = os.path.join(folder, 'local.raw')
    pane = Pane(program, env={'SDL_AUDIODRIVER': 'disk', 'SDL_DISKAUDIOFILE': audio})
    try:
        to_main_menu(pane)
        pane.keys('3')
        pane.wait_text("Type the word 'cheese' to leave.", 30)
        # The 18 beeps of 220 ms at 48000 samples a second, as samples that are not silent.
        pane.wait('the beeps on the device', lambda: loud_samples(audio) >= FAREWELL_BEEPS * 48000 * 0.22 * 0.95, 20)
        pane.keys('C-c')
        check_ended_well(pane)
        if b'\a' in pane.output():
            raise Failure('a bell rang while the sound device played')
    finally:
        pane.close()
    audio = os.path.join(folder, 'ssh.raw')
    pane = Pane(program, env={'SSH_CONNECTION': '192.0.2.1 50000 192.0.2.2 22', 'SDL_AUDIODRIVER': 'disk',
                              'SDL_DISKAUDIOFILE': audio})
    try:
        to_farewell_prompt(pane, '3')
        pane.keys('C-c')
        check_ended_well(pane)
        if pane.output().count(b'\a') != FAREWELL_BEEPS:
            raise Failure('%d bells, not %d' % (pane.output().count(b'\a'), FAREWELL_BEEPS))
        if os.path.exists(audio):
            raise Failure('over SSH the sound device was opened')
    finally:
        pane.close()
        shutil.rmtree(folder, ignore_errors=True)


def loud_samples(path):
    """Samples in a raw file of 16-bit mono sound that are not silent."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return 0
    return sum(1 for i in range(0, len(data) - 1, 2) if data[i] or data[i + 1])


def scenario_endings(program):
    """Ctrl+C, SIGINT, SIGTERM, SIGHUP end with status 0; SIGSEGV by the signal: all give the terminal back."""
    for how, status in (('ctrl-c', 0), ('INT', 0), ('TERM', 0), ('HUP', 0), ('SEGV', 128 + signal.SIGSEGV),
                        ('ABRT', 128 + signal.SIGABRT)):
        pane = Pane(program, ['--mute'])
        try:
            to_main_menu(pane)
            if how == 'ctrl-c':
                pane.keys('C-c')
            else:
                os.kill(pane.program_pid(), getattr(signal, 'SIG' + how))
            check_ended_well(pane, status)
            if 'Main Menu' in pane.screen_text():
                raise Failure('%s: the alternate screen was not left' % how)
        except Failure as e:
            raise Failure('%s: %s' % (how, e))
        finally:
            pane.close()


def scenario_stop(program):
    """Ctrl+Z in a shell gives the terminal back and stops; fg takes it again and redraws."""
    pane = Pane(program, ['--mute'], shell=True)
    try:
        pane.wait('the shell', lambda: pane.screen_text().startswith('$'))
        pane.type_line('stty -g > before; env -u COLORTERM ' + pane.run_line)
        to_main_menu(pane)
        pid = pane.program_pid()
        pane.keys('C-z')

        def state():
            with open('/proc/%d/stat' % pid) as f:
                return f.read().rsplit(')', 1)[1].split()[0]
        pane.wait('the program to stop', lambda: state() == 'T')
        pane.wait_text('Stopped')
        if 'Main Menu' in pane.screen_text():
            raise Failure('stopped, but the alternate screen was not left')
        pane.type_line('stty -g > stopped; fg')
        wait_screen(pane, 'the main menu redrawn', MAIN_MENU)
        pane.keys('1')  # keys work again
        wait_screen(pane, 'the games menu', GAMES_MENU)
        pane.keys('C-c')
        pane.wait('the shell again', lambda: state_gone(pid))
        pane.type_line('stty -g > after')
        pane.wait('stty', lambda: pane.file('after'))
        if not pane.file('before') == pane.file('stopped') == pane.file('after'):
            raise Failure('the terminal was not given back: %r, %r, %r' % (
                pane.file('before'), pane.file('stopped'), pane.file('after')))
    finally:
        pane.close()
    # With no shell to continue it (an orphaned process group) SIGTSTP cannot
    # stop the program: it takes the terminal again and goes on.
    pane = Pane(program, ['--mute'])
    try:
        to_main_menu(pane)
        before = pane.stty_now()
        mark = len(pane.output())
        pane.keys('C-z')
        pane.wait('the terminal given back and taken again',
                  lambda: b'\x1b[?1049h' in pane.output()[mark:].partition(b'\x1b[?1049l')[2])
        wait_screen(pane, 'the main menu redrawn', MAIN_MENU)
        if pane.stty_now() != before:
            raise Failure('not stopped, but raw mode was not taken again')
        pane.keys('1')
        wait_screen(pane, 'the games menu', GAMES_MENU)
        pane.keys('C-c')
        check_ended_well(pane)
    finally:
        pane.close()


def state_gone(pid):
    return not os.path.exists('/proc/%d' % pid)


def scenario_resize(program):
    pane = Pane(program, ['--mute'])
    try:
        to_main_menu(pane)
        pane.tmux('resize-window', '-x', '100', '-y', '31')
        pane.cols, pane.rows = 100, 31
        wait_screen(pane, 'the main menu centred', MAIN_MENU, left=10, top=3)
        pane.tmux('resize-window', '-x', '70', '-y', '20')
        pane.cols, pane.rows = 70, 20
        pane.wait_text('Too small: 70x20')
        pane.wait_text('GIZZARD needs 80x25')
        pane.keys('1')  # the program goes on while it waits for room
        pane.tmux('resize-window', '-x', '80', '-y', '25')
        pane.cols, pane.rows = 80, 25
        wait_screen(pane, 'the games menu at 80x25', GAMES_MENU)
        pane.keys('C-c')
        check_ended_well(pane)
    finally:
        pane.close()


def scenario_redirect(program):
    """Not a terminal: status 2 and the message; and --help names the option."""
    usage = subprocess.run([program, '--help'], capture_output=True, text=True, timeout=10).stdout
    if '--terminal' not in usage or 'over SSH' not in usage:
        raise Failure('--help does not tell of --terminal')
    # One of the two a terminal (a pseudo-terminal of the test's own), the other not; then neither.
    master, slave = os.openpty()
    try:
        for stdin, stdout in ((slave, subprocess.PIPE), (subprocess.DEVNULL, slave),
                              (subprocess.DEVNULL, subprocess.PIPE)):
            r = subprocess.run([program, '--terminal'], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               text=True, timeout=10, start_new_session=True)
            if r.returncode != 2 or 'gizzard: --terminal needs a terminal' not in r.stderr or r.stdout:
                raise Failure('not a terminal: status %d, %r' % (r.returncode, r.stderr))
    finally:
        os.close(master)
        os.close(slave)


def main():
    program, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        globals()['scenario_' + scenario](program)
    except Failure as e:
        print('FAIL %s: %s' % (scenario, e))
        return 1
    print('ok %s' % scenario)
    return 0


if __name__ == '__main__':
    sys.exit(main())
