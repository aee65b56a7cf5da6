#!/bin/sh
# The memory soak at a million keys (the test run has a short one): runs it
# alone, so that the peak it reports is its own, and prints its figures in one
# line; on a failure, the whole test output.
#   tests/soak_million.sh [build-dir] [keys]      default: build in the tree, 1000000
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
export GIZZARD_SOAK_MEMORY_KEYS="${2:-1000000}"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if "$build/gizzard_tests" --gtest_filter='Soak.LongStormKeepsMemoryFlat' >"$out" 2>&1; then
    grep '^\[ soak     \] memory:' "$out"
else
    cat "$out"
    exit 1
fi
