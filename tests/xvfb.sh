#!/bin/sh
# Runs a command on a private X server of its own. Xvfb picks a free display
# itself and tells it on a pipe (-displayfd), so that any number of tests can
# start their servers at the same time without racing for a display number.
# It never resets (-noreset): a reset when its last client leaves would
# refuse the next program that connects meanwhile.
#   xvfb.sh COMMAND [ARGUMENTS...]
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/gizzard-xvfb.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
    echo "xvfb.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
# A key pressed by a test is released by it a moment later; on a busy machine
# that moment may outlast the repeat delay, and the server would type the key
# again. Tests that hold a key turn repeating on for themselves.
DISPLAY=":$number" xset r off 2>/dev/null || true
status=0
DISPLAY=":$number" "$@" || status=$?
exit $status
