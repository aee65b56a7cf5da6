#!/bin/bash
# The command line, with no display: help, version and wrong options, their
# exit statuses and which stream they write to.
# Usage: check_cli.sh path/to/gizzard
set -euo pipefail
bin=$1
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# arguments | exit status | first line of standard output | first line of standard error ("" = empty)
cases=(
    "--help|0|Usage: gizzard [OPTION]...|"
    "-h|0|Usage: gizzard [OPTION]...|"
    "--version|0|gizzard 1.0|"
    "foo|2||gizzard: unexpected argument 'foo'"
    "--foo|2||gizzard: unknown option '--foo'"
    "-x|2||gizzard: unknown option '-x'"
    "--scale|2||gizzard: --scale needs a value"
    "--scale 0|2||gizzard: --scale takes a whole number from 1 to 32, not '0'"
    "--scale=2x|2||gizzard: --scale takes a whole number from 1 to 32, not '2x'"
    "--scale 33|2||gizzard: --scale takes a whole number from 1 to 32, not '33'"
    "--scale -1|2||gizzard: --scale takes a whole number from 1 to 32, not '-1'"
    "--mute --help|0|Usage: gizzard [OPTION]...|"
    "--mute=1|2||gizzard: --mute takes no value"
    "--fullscreen=yes|2||gizzard: --fullscreen takes no value"
    "--version=2|2||gizzard: --version takes no value"
    "--help=x|2||gizzard: --help takes no value"
    "--mu=1|2||gizzard: --mute takes no value"
    "--foo=1|2||gizzard: unknown option '--foo=1'"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args want_status want_out want_err <<<"$c"
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 10 "$bin" $args >"$tmp/out" 2>"$tmp/err" || status=$?
    out=$(head -n1 "$tmp/out") err=$(head -n1 "$tmp/err")
    if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
        echo "FAIL: gizzard $args: status $status, stdout '$out', stderr '$err'" \
             "(want $want_status, '$want_out', '$want_err')" >&2
        fail=1
    fi
    # A wrong command line shows the usage on standard error after the complaint.
    if [ "$want_status" = 2 ] && ! grep -qx 'Usage: gizzard \[OPTION\]...' "$tmp/err"; then
        echo "FAIL: gizzard $args: no usage on standard error" >&2
        fail=1
    fi
done

# The usage names every option, the window keys and the way out.
"$bin" --help >"$tmp/help"
for want in --fullscreen '--scale N' --mute --help --version F11 Alt+Enter F10 F12 \
            'type cheese at the farewell, or close the window'; do
    grep -qF -- "$want" "$tmp/help" || { echo "FAIL: --help does not mention '$want'" >&2; fail=1; }
done
# With standard output closed, --version still exits 0 (it writes to /dev/null).
status=0
"$bin" --version >&- 2>"$tmp/err" || status=$?
[ "$status" = 0 ] && [ ! -s "$tmp/err" ] || { echo "FAIL: --version with stdout closed: $status $(cat "$tmp/err")" >&2; fail=1; }
# Without a display the program itself still says why, naming DISPLAY, with status 1.
for display in unset :8642; do
    if [ "$display" = unset ]; then set_display=(-u DISPLAY); want="(DISPLAY is not set)"
    else set_display=("DISPLAY=$display"); want="(DISPLAY is '$display')"; fi
    status=0
    env -u WAYLAND_DISPLAY "${set_display[@]}" SDL_VIDEODRIVER=x11 timeout 10 "$bin" --mute --scale 2 \
        >/dev/null 2>"$tmp/err" || status=$?
    # SDL's reason, then where the X display was looked for
    [ "$status" = 1 ] && [[ $(head -n1 "$tmp/err") == "gizzard: cannot open a window: "?*" $want" ]] ||
        { echo "FAIL: no display ($display): status $status, $(cat "$tmp/err")" >&2; fail=1; }
done
[ "$fail" = 0 ] && echo "ok: the command line"
exit "$fail"
