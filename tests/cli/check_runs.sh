#!/bin/bash
# Run files on the program's command line, with no display: a bad, truncated
# or hostile run file, or a record that cannot be written, is named with its
# reason and status 2 before any window is tried (without a display that
# would fail with status 1); a good one gets as far as the window.
# Usage: check_runs.sh path/to/gizzard
set -euo pipefail
bin=$(realpath "$1")
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

: >empty
printf 'hello\n' >wrong_header
printf 'gizzard-run 2\n1.0 x\n' >future
printf 'gizzard-run 1\n2.0 x\n1.0 y\n' >backwards
printf 'gizzard-run 1\n1.0 {nope}\n' >unknown_key
{ printf 'gizzard-run 1\n1.0 x\n'; head -c 1000000 /dev/zero | tr '\0' x; printf '\n'; } >long_line
printf 'gizzard-run 1\n1.0 \0\001\002\n' >nul
printf 'gizzard-run 1\n# \xff\xfe\n' >junk
{ printf 'gizzard-run 1\n'; for _ in $(seq 30000); do printf '# forty characters of comment, no more.\n'; done; } >huge
printf 'gizzard-run 1\n1.0 x' >good
mkdir folder

# arguments | first line of standard error
cases=(
    "--replay empty|gizzard: empty:1: empty file: a run begins with \"gizzard-run 1\""
    "--replay wrong_header|gizzard: wrong_header:1: not a run file: the first line must be \"gizzard-run 1\""
    "--replay future|gizzard: future:1: a run of version 2, newer than this program reads (1)"
    "--replay backwards|gizzard: backwards:3: time 1.000 is earlier than the key before, at 2.000"
    "--replay unknown_key|gizzard: unknown_key:2: unknown key \"{nope}\""
    "--replay long_line|gizzard: long_line:3: a line longer than 256 characters"
    "--replay nul|gizzard: nul:2: a NUL byte: this is not a text file"
    "--replay junk|gizzard: junk:2: bytes that are not UTF-8 text"
    "--replay huge|gizzard: huge:26216: the file goes on past 1048576 bytes"
    "--replay missing|gizzard: missing: No such file or directory"
    "--replay folder|gizzard: folder: Is a directory"
    "--replay /dev/urandom|gizzard: /dev/urandom:1: "
    "--record no/such/dir/run|gizzard: cannot record to no/such/dir/run: No such file or directory"
    "--record folder|gizzard: cannot record to folder: Is a directory"
    "--replay good --record /dev/full|gizzard: cannot record to /dev/full: No space left on device"
    "--terminal --replay good|gizzard: --record and --replay are for the window"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args want_err <<<"$c"
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 10 "$bin" --mute $args >/dev/null 2>"$tmp/err" ||
        status=$?
    err=$(head -n1 "$tmp/err")
    if [ "$status" != 2 ] || [[ $err != "$want_err"* ]] || [ "$(wc -l <"$tmp/err")" != 1 ]; then
        echo "FAIL: gizzard $args: status $status, stderr '$(head -c 300 "$tmp/err")' (want 2, '$want_err')" >&2
        fail=1
    fi
done

# The command line itself: the usage after the complaint.
for c in "--replay|gizzard: --replay needs a value" "--record=|gizzard: --record needs a file name"; do
    IFS='|' read -r args want_err <<<"$c"
    status=0
    env -u DISPLAY "$bin" "$args" >/dev/null 2>"$tmp/err" || status=$?
    [ "$status" = 2 ] && [ "$(head -n1 "$tmp/err")" = "$want_err" ] && grep -q '^Usage: gizzard' "$tmp/err" ||
        { echo "FAIL: gizzard $args: status $status, $(cat "$tmp/err")" >&2; fail=1; }
done
"$bin" --help | grep -q -- '--record FILE' && "$bin" --help | grep -q -- '--replay FILE' ||
    { echo "FAIL: --help does not name --record and --replay" >&2; fail=1; }

# A good run, and a record that replaces what was there, get as far as the window.
echo old >record
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 10 "$bin" --mute --replay good --record record \
    >/dev/null 2>"$tmp/err" || status=$?
[ "$status" = 1 ] && grep -q '^gizzard: cannot open a window' "$tmp/err" ||
    { echo "FAIL: a good run: status $status, $(cat "$tmp/err")" >&2; fail=1; }
[ "$(cat record)" = "gizzard-run 1" ] || { echo "FAIL: the record holds '$(cat record)'" >&2; fail=1; }
[ "$fail" = 0 ] && echo "ok: run files on the command line"
exit "$fail"
