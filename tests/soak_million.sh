#!/bin/sh
# Runs the million-key storm alone (its memory figures are the process's own).
#   tests/soak_million.sh [build-dir]      default: build in the tree
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
exec "$build/gizzard_tests" --gtest_also_run_disabled_tests --gtest_filter='Soak.DISABLED_MillionKeysKeepMemoryFlat'
