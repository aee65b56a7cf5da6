#!/bin/sh
# The program in xterm as a sixel terminal (-ti vt340) on a private X server
# (tests/xvfb.sh): the title as a sixel picture. Exit 77 (skipped) without Xvfb or xterm.
#   terminal_sixel.sh GIZZARD
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xterm import xrefresh; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "sixel terminal test skipped: $tool is not installed"
        exit 77
    fi
done
exec "$here/../xvfb.sh" python3 "$here/terminal_sixel_test.py" "$@"
