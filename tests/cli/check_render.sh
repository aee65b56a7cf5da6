#!/bin/bash
# gizzard-render's command line: a wrong option, a missing value or a bad key
# script or run file is an error with status 2 (and the usage, for the
# command line), and nothing is written; a replayed run draws what its keys
# typed at waits draw, and one whose recorded screens differ fails.
# Usage: check_render.sh path/to/gizzard-render
set -euo pipefail
bin=$(realpath "$1")
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
printf 'gizzard-run 1\n# leave the title after a second\n1.0 x\n' >run
printf 'gizzard-run 1\n1.0 x 0000000000000000\n' >wrong_screen
printf 'gizzard-run 2\n' >future

# arguments | exit status | first line of standard error | the usage follows
cases=(
    "--replay x|2|gizzard-render: no output file named|usage"
    "out.png --replay|2|gizzard-render: --replay needs a value|usage"
    "--animate|2|gizzard-render: --animate needs a value|usage"
    "out.png --bogus|2|gizzard-render: unknown option '--bogus'|usage"
    "out.png -x|2|gizzard-render: unknown option '-x'|usage"
    "out.png --scale|2|gizzard-render: --scale needs a value|usage"
    "out.png --scale 0|2|gizzard-render: --scale takes a whole number up to 16, not '0'|usage"
    "out.png --scale 2x|2|gizzard-render: --scale takes a whole number up to 16, not '2x'|usage"
    "out.png --size 5000|2|gizzard-render: --size takes a whole number up to 4096, not '5000'|usage"
    "out.png --after -1|2|gizzard-render: --after takes console seconds from 0 to 86400, not '-1'|usage"
    "out.png --after nan|2|gizzard-render: --after takes console seconds from 0 to 86400, not 'nan'|usage"
    "out.png --crop 1,2,3|2|gizzard-render: --crop takes X1,Y1,X2,Y2, not '1,2,3'|usage"
    "out.png --crop 1,2,3,4x|2|gizzard-render: --crop takes X1,Y1,X2,Y2, not '1,2,3,4x'|usage"
    "out.png x y|2|gizzard-render: unexpected argument 'y'|usage"
    "out.png x --replay run|2|gizzard-render: KEYS and --replay cannot go together|usage"
    "--animate a.gif --icon|2|gizzard-render: --animate cannot go with --size, --icon or --source|usage"
    "out.png --begin 1|2|gizzard-render: --begin goes with --animate|usage"
    "--animate a.gif x --begin 2|2|gizzard-render: --begin 2, but the run has 1 keys|"
    "out.png {nope}|2|gizzard-render: cannot read the key script at \"{nope}\"|"
    "out.png --replay future|2|gizzard-render: future:1: a run of version 2, newer than this program reads (1)|"
    "out.png --replay missing|2|gizzard-render: missing: No such file or directory|"
    "out.png --replay wrong_screen|1|gizzard-render: wrong_screen:2: the screen is not the one recorded with this key|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args want_status want_err want_usage <<<"$c"
    status=0
    # shellcheck disable=SC2086
    timeout 20 "$bin" $args >"$tmp/stdout" 2>"$tmp/err" || status=$?
    err=$(head -n1 "$tmp/err")
    if [ "$status" != "$want_status" ] || [ "$err" != "$want_err" ]; then
        echo "FAIL: gizzard-render $args: status $status, stderr '$err' (want $want_status, '$want_err')" >&2
        fail=1
    fi
    has_usage=$(grep -q '^usage: gizzard-render' "$tmp/err" && echo usage || true)
    [ "$has_usage" = "$want_usage" ] || { echo "FAIL: gizzard-render $args: usage '$has_usage'" >&2; fail=1; }
    for f in out.png a.gif --replay --animate --bogus; do
        [ ! -e "$f" ] || { echo "FAIL: gizzard-render $args wrote $f" >&2; fail=1; rm -f -- "$f"; }
    done
done

# The help goes to standard output with status 0.
"$bin" --help >"$tmp/help" || { echo "FAIL: --help failed" >&2; fail=1; }
for want in '--replay RUN' '--animate OUT.gif' '--begin N' '--check'; do
    grep -qF -- "$want" "$tmp/help" || { echo "FAIL: --help does not mention '$want'" >&2; fail=1; }
done
# A run's key at 1.0 s leaves the title as a key typed at its wait does; "--"
# ends the options, so that a key script may begin with "-".
"$bin" keys.png x
"$bin" keys.png --replay run --check || { echo "FAIL: the replayed run does not draw the main menu" >&2; fail=1; }
"$bin" dash.png -- -x && [ -s dash.png ] || { echo "FAIL: a key script after -- was not taken" >&2; fail=1; }
# An animation checks against itself and not against another run's.
"$bin" --animate title.gif && "$bin" --animate title.gif --check ||
    { echo "FAIL: the title's animation does not check against itself" >&2; fail=1; }
if "$bin" --animate title.gif x --check 2>/dev/null; then
    echo "FAIL: another run's animation checked as the same" >&2
    fail=1
fi
[ "$fail" = 0 ] && echo "ok: gizzard-render's command line"
exit "$fail"
