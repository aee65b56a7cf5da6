"""The program in a tmux pane of a private tmux server: keys by send-keys, the
screen by capture-pane as cells of character and console colours, the pane's
output bytes by pipe-pane, and the terminal's settings by stty."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time

# Console colours 0 to 7 from the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
CONSOLE_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
DEFAULT = -1


class Failure(Exception):
    pass


def parse_sgr(params, fg, bg):
    nums = [int(p) if p else 0 for p in params.split(';')] if params else [0]
    i = 0
    while i < len(nums):
        n = nums[i]
        if n == 0:
            fg, bg = DEFAULT, DEFAULT
        elif 30 <= n <= 37:
            fg = CONSOLE_OF_ANSI[n - 30]
        elif 90 <= n <= 97:
            fg = CONSOLE_OF_ANSI[n - 90] + 8
        elif 40 <= n <= 47:
            bg = CONSOLE_OF_ANSI[n - 40]
        elif 100 <= n <= 107:
            bg = CONSOLE_OF_ANSI[n - 100] + 8
        elif n == 39:
            fg = DEFAULT
        elif n == 49:
            bg = DEFAULT
        elif n in (38, 48) and i + 1 < len(nums):
            if nums[i + 1] == 2 and i + 4 < len(nums):
                rgb = (nums[i + 2] << 16) | (nums[i + 3] << 8) | nums[i + 4]
                c = PALETTE.index(rgb) if rgb in PALETTE else ('rgb', rgb)
                i += 4
            else:
                c = nums[i + 2] if i + 2 < len(nums) else DEFAULT
                i += 2
            if n == 38:
                fg = c
            else:
                bg = c
        i += 1
    return fg, bg


def parse_capture(text, cols):
    """Rows of (character, fg, bg) from capture-pane -e -p -N output."""
    rows = []
    fg = bg = DEFAULT
    for line in text.split('\n'):
        row = []
        i = 0
        while i < len(line):
            if line[i] == '\x1b' and i + 1 < len(line) and line[i + 1] == '[':
                j = i + 2
                while j < len(line) and not line[j].isalpha():
                    j += 1
                if j < len(line) and line[j] == 'm':
                    fg, bg = parse_sgr(line[i + 2:j], fg, bg)
                i = j + 1
                continue
            row.append((line[i], fg, bg))
            i += 1
        while len(row) < cols:
            row.append((' ', DEFAULT, DEFAULT))
        rows.append(row[:cols])
    return rows


class Pane:
    """One tmux server with one pane running `command` under sh, in a folder of its own."""

    count = 0

    def __init__(self, program, args=(), cols=80, rows=25, env=None, shell=False):
        if not shutil.which('tmux'):
            raise SystemExit(77)
        self.dir = tempfile.mkdtemp(prefix='gz-term-')
        # A server of its own for each pane: a new one on the socket of one
        # just killed could meet it still going away.
        Pane.count += 1
        self.socket = 'gz-test-%d-%d' % (os.getpid(), Pane.count)
        self.cols, self.rows = cols, rows
        envs = ' '.join('%s=%s' % (k, shlex.quote(v)) for k, v in (env or {}).items())
        run = ' '.join(shlex.quote(a) for a in [program, '--terminal', *args])
        # The program starts once the pane's output is piped to a file (the file `go`).
        script = ('cd %s; while [ ! -e go ]; do sleep 0.01; done; stty -g > before; '
                  'env -u COLORTERM -u SSH_CONNECTION %s %s; echo $? > status; stty -g > after; exec sleep 1000'
                  % (shlex.quote(self.dir), envs, run))
        self.socket_path = None
        try:
            if shell:  # an interactive shell with job control, in which to type `run`
                self.run_line = run
                script = 'cd %s; PS1="$ " exec bash --norc --noprofile -i' % shlex.quote(self.dir)
            self.tmux('new-session', '-d', '-x', str(cols), '-y', str(rows), 'sh', '-c', script)
            self.tmux('pipe-pane', '-o', 'cat >> %s' % shlex.quote(os.path.join(self.dir, 'out')))
            self.socket_path = self.tmux('display', '-p', '#{socket_path}').strip()
            self.pane_pid = int(self.tmux('display', '-p', '#{pane_pid}').strip())
            self.tty = self.tmux('display', '-p', '#{pane_tty}').strip()
            open(os.path.join(self.dir, 'go'), 'w').close()
            self.started = time.monotonic()
        except BaseException:
            self.close()
            raise

    def type_line(self, line):
        self.tmux('send-keys', '-l', line)
        self.tmux('send-keys', 'Enter')

    def tmux(self, *args):
        r = subprocess.run(['tmux', '-L', self.socket, '-f', '/dev/null', *args],
                           capture_output=True, text=True, timeout=20)
        if r.returncode != 0:
            raise Failure('tmux %s: %s' % (' '.join(args), r.stderr.strip()))
        return r.stdout

    def close(self):
        subprocess.run(['tmux', '-L', self.socket, 'kill-server'], capture_output=True)
        if self.socket_path:
            try:
                os.unlink(self.socket_path)  # the server leaves it behind
            except OSError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def keys(self, *keys):
        self.tmux('send-keys', *keys)

    def text(self, s):
        self.tmux('send-keys', '-l', s)

    def cells(self):
        return parse_capture(self.tmux('capture-pane', '-p', '-e', '-N'), self.cols)[:self.rows]

    def screen_text(self):
        return '\n'.join(''.join(c[0] for c in row) for row in self.cells())

    def wait(self, what, done, seconds=15):
        deadline = time.monotonic() + seconds
        while True:
            value = done()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure('waited %d s for %s; the pane shows:\n%s' % (seconds, what, self.screen_text()))
            time.sleep(0.05)

    def wait_text(self, text, seconds=15):
        return self.wait(repr(text), lambda: text in self.screen_text(), seconds)

    def file(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return None
        with open(path, 'rb') as f:
            return f.read()

    def status(self, seconds=15):
        """The program's exit status, once it has ended."""
        data = self.wait('the program to end', lambda: self.file('after') and self.file('status'), seconds)
        return int(data.strip())

    def program_pid(self, seconds=10):
        def child():
            try:
                with open('/proc/%d/task/%d/children' % (self.pane_pid, self.pane_pid)) as f:
                    kids = f.read().split()
            except OSError:
                return None
            for k in kids:
                try:
                    with open('/proc/%s/comm' % k) as f:
                        if f.read().strip().startswith('gizzard'):
                            return int(k)
                except OSError:
                    pass
            return None
        return self.wait('the program to start', child, seconds)

    def stty_now(self):
        return subprocess.run(['stty', '-F', self.tty, '-g'], capture_output=True, text=True).stdout.strip()

    def output(self):
        return self.file('out') or b''
