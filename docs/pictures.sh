#!/bin/bash
# Renders the README pictures listed in pictures.list at twice the size in the
# window's 4:3 shape, or checks that the committed ones still match, pixel for
# pixel, what the program draws.
# Usage: pictures.sh GIZZARD_RENDER render|check
set -euo pipefail
# shellcheck disable=SC2086  # $opts holds several options
tool=$1
mode=$2
docs=$(cd "$(dirname "$0")" && pwd)
status=0
while read -r name keys opts; do
    case $name in '' | '#'*) continue ;; esac
    out=$docs/pictures/$name.png
    case $mode in
    render)
        "$tool" "$out" "$keys" $opts --scale 2 --shape
        echo "drew $out"
        ;;
    check)
        if [ ! -f "$out" ]; then
            echo "FAIL: $out is missing: run the pictures target" >&2
            status=1
        elif ! "$tool" "$out" "$keys" $opts --scale 2 --shape --check; then
            echo "FAIL: $name no longer matches: run the pictures target and look at it" >&2
            status=1
        fi
        ;;
    *)
        echo "usage: $0 GIZZARD_RENDER render|check" >&2
        exit 2
        ;;
    esac
done <"$docs/pictures.list"
exit $status
