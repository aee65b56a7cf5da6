#!/bin/sh
# One desktop window test: runs desktop_test.py SCENARIO against the given
# gizzard and probe binaries on a private X server started by xvfb-run (an X
# window may be larger than the screen, so the huge window needs no huge
# screen). Exit 77 (skipped) without xvfb-run.
#   desktop.sh SCENARIO path/to/gizzard path/to/probe
set -eu
here=$(dirname "$0")
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "desktop window test skipped: xvfb-run is not installed (apt-get install xvfb xauth)"
    exit 77
fi
for tool in xdotool import convert identify xwininfo xdpyinfo xev xset python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "desktop window test cannot run: $tool is missing (apt-get install xdotool imagemagick x11-utils x11-xserver-utils python3)" >&2
        exit 1
    fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" python3 "$here/desktop_test.py" "$@"
