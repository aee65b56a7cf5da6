#!/bin/sh
# Set up, build, run and test GIZZARD on Debian 12.
#   ./dev.sh run    install what is missing, build, start the program
#   ./dev.sh test   install what is missing, build, run every test
#                   (normal build, sanitizer build, window tests, fuzzers),
#                   then a short benchmark report
set -eu
cd "$(dirname "$0")"

PACKAGES="cmake g++ make pkg-config libsdl2-dev libgtest-dev libpng-dev zlib1g-dev
console-setup-linux xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
clang libclang-rt-14-dev desktop-file-utils dpkg-dev man-db file fakeroot python3
pulseaudio pulseaudio-utils"
JOBS=$(nproc 2>/dev/null || echo 2)

setup() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing:$missing"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
}

build() {  # build DIR [cmake options]
    dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
run)
    setup
    build build
    exec ./build/gizzard
    ;;
test)
    setup
    build build-test -DGIZZARD_WERROR=ON
    ctest --test-dir build-test --output-on-failure -j "$JOBS"
    build build-asan -DGIZZARD_WERROR=ON -DGIZZARD_SANITIZE=ON
    ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE 'window|install'
    fuzz/run.sh
    # Figures only: the benchmark never fails the tests.
    python3 bench/window_bench.py --quick --build build-test --out build-test/bench-results.md || true
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
