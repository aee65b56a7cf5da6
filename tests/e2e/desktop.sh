#!/bin/sh
# One desktop window test: runs desktop_test.py SCENARIO against the given
# gizzard and probe binaries on a private X server of its own (tests/xvfb.sh) (an X
# window may be larger than the screen, so the huge window needs no huge
# screen). Exit 77 (skipped) without Xvfb.
#   desktop.sh SCENARIO path/to/gizzard path/to/probe
set -eu
here=$(dirname "$0")
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "desktop window test skipped: Xvfb is not installed (apt-get install xvfb)"
    exit 77
fi
for tool in xdotool import convert identify xwininfo xprop xdpyinfo xev xset python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "desktop window test cannot run: $tool is missing (apt-get install xdotool imagemagick x11-utils x11-xserver-utils python3)" >&2
        exit 1
    fi
done
exec "$here/../xvfb.sh" python3 "$here/desktop_test.py" "$@"
