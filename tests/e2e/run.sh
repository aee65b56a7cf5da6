#!/bin/sh
# The window test: runs window_test.py against the given gizzard binary on a
# private X server of its own (tests/xvfb.sh). Exit 77 (skipped) without Xvfb.
#   run.sh path/to/gizzard              the whole run, after the no-display case
#   run.sh --endings N path/to/gizzard  the normal ending N times over
set -eu
here=$(dirname "$0")
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "window test skipped: Xvfb is not installed (apt-get install xvfb)"
    exit 77
fi
for tool in xdotool import xwininfo xprop xset python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "window test cannot run: $tool is missing (apt-get install xdotool imagemagick x11-utils x11-xserver-utils python3)" >&2
        exit 1
    fi
done
if [ "$1" = --endings ]; then
    exec "$here/../xvfb.sh" python3 "$here/window_test.py" "$@"
fi
# The no-display case first, with no X server at all.
python3 "$here/window_test.py" --no-display "$1"
exec "$here/../xvfb.sh" python3 "$here/window_test.py" "$1"
