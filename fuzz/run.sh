#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time, all at
# once, from its seeds (fuzz/corpus/TARGET) with its dictionary
# (fuzz/TARGET.dict); fails on any crash, hang (an input over 1 s), leak or
# sanitizer report.
#   fuzz/run.sh [build-dir]            default build dir: build-fuzz in the tree
#   GIZZARD_FUZZ_SECONDS=40            run time of each target
#   GIZZARD_FUZZ_JOBS=8                build jobs
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-fuzz}
seconds=${GIZZARD_FUZZ_SECONDS:-40}
jobs=${GIZZARD_FUZZ_JOBS:-8}

# Longest input per target: keeps every input far below the 1 s limit.
max_len() {
    case $1 in
        draw_macro) echo 256 ;;
        play_tune) echo 512 ;;
        input_line) echo 1024 ;;
        program) echo 64 ;;
        cp437) echo 512 ;;
        tone_scheduler) echo 96 ;;
        run_file) echo 4096 ;;
    esac
}

work=$build/fuzz-work
rm -rf "$work"
mkdir -p "$work"
if ! grep -q '^GIZZARD_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DGIZZARD_FUZZ=ON \
        -DGIZZARD_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/build.log" 2>&1 ||
        { cat "$work/build.log"; exit 1; }
fi
cmake --build "$build" --target fuzzers -j"$jobs" >>"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
targets=$(cd "$src/fuzz/corpus" && ls)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for t in $targets; do
    mkdir -p "$work/$t/corpus"
    "$build/fuzz_$t" "$work/$t/corpus" "$src/fuzz/corpus/$t" -dict="$src/fuzz/$t.dict" \
        -max_total_time="$seconds" -timeout=1 -max_len="$(max_len "$t")" \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$work/$t/" \
        >"$work/$t/log" 2>&1 &
    echo $! >"$work/$t/pid"
done

failed=0
for t in $targets; do
    if wait "$(cat "$work/$t/pid")"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log")
        echo "fuzz $t: ok, ${runs:-?} inputs in ${seconds} s ($((${runs:-0} / seconds))/s)"
    else
        failed=1
        echo "fuzz $t: FAILED (log: $work/$t/log)"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$work/$t/log" | head -20
    fi
done
exit $failed
