#!/bin/bash
# Renders the README pictures listed in pictures.list at twice the size in the
# window's 4:3 shape, stills as PNG files and animations as GIF files, or
# checks that the committed ones still match, pixel for pixel and frame for
# frame, what the program draws.
# Usage: pictures.sh GIZZARD_RENDER render|check
set -euo pipefail
# shellcheck disable=SC2086  # $opts holds several options
tool=$1
mode=$2
docs=$(cd "$(dirname "$0")" && pwd)
status=0
while read -r name keys opts; do
    case $name in '' | '#'*) continue ;; esac
    case $name in
    *.gif) out=$docs/pictures/$name; target=(--animate "$out") ;;
    *) out=$docs/pictures/$name.png; target=("$out") ;;
    esac
    case $mode in
    render)
        "$tool" "${target[@]}" "$keys" $opts --scale 2 --shape
        echo "drew $out"
        ;;
    check)
        if [ ! -f "$out" ]; then
            echo "FAIL: $out is missing: run the pictures target" >&2
            status=1
        elif ! "$tool" "${target[@]}" "$keys" $opts --scale 2 --shape --check; then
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
