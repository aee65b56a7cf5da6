#!/bin/sh
# Runs the million-key storm alone (its memory figures are the process's own)
# and prints its figures in one line; on a failure, the whole test output.
#   tests/soak_million.sh [build-dir]      default: build in the tree
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
# The address sanitizer keeps freed memory back (up to 256 MB) before reusing
# it, which would read as growth; keep none, unless the caller's own options say so.
export ASAN_OPTIONS="quarantine_size_mb=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if "$build/gizzard_tests" --gtest_also_run_disabled_tests --gtest_filter='Soak.DISABLED_MillionKeysKeepMemoryFlat' \
    >"$out" 2>&1; then
    grep '^\[ soak     \] million:' "$out"
else
    cat "$out"
    exit 1
fi
