#!/bin/sh
# One hostile-environment window test: runs hostile_test.py SCENARIO against
# the given gizzard and probe binaries on a private X server started by
# Xvfb. Exit 77 (skipped) without Xvfb.
#   run.sh flood|desktop|close|signals|no_audio|held_key|full_queue|closed_streams path/to/gizzard path/to/probe
set -eu
here=$(dirname "$0")
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "hostile window test skipped: Xvfb is not installed (apt-get install xvfb)"
    exit 77
fi
for tool in xdotool import xwininfo xprop xdpyinfo xset python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "hostile window test cannot run: $tool is missing (apt-get install xdotool imagemagick x11-utils x11-xserver-utils python3)" >&2
        exit 1
    fi
done
exec "$here/../xvfb.sh" python3 "$here/hostile_test.py" "$@"
