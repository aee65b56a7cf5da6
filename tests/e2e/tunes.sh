#!/bin/sh
# The tunes' window test: runs tunes_test.py with its arguments on a private
# X server of its own (tests/xvfb.sh). Exit 77 (skipped) without Xvfb, or with
# --pulse when PulseAudio's server or tools are missing.
set -eu
here=$(dirname "$0")
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "tunes test skipped: Xvfb is not installed (apt-get install xvfb)"
    exit 77
fi
for arg in "$@"; do
    [ "$arg" = --pulse ] || continue
    for tool in pulseaudio pactl parec; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "tunes test skipped: $tool is missing (apt-get install pulseaudio pulseaudio-utils)"
            exit 77
        fi
    done
done
exec "$here/../xvfb.sh" python3 "$here/tunes_test.py" "$@"
