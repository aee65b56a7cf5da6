#!/bin/sh
# The tunes' window test: runs tunes_test.py with its arguments on a private
# X server started by xvfb-run. Exit 77 (skipped) without xvfb-run, or with
# --pulse when PulseAudio's server or tools are missing.
set -eu
here=$(dirname "$0")
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "tunes test skipped: xvfb-run is not installed (apt-get install xvfb xauth)"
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
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" python3 "$here/tunes_test.py" "$@"
