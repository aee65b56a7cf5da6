#!/bin/sh
# Set up, build, run and test GIZZARD on Debian 12.
#   ./dev.sh run    install what building and running need, build, start the program
#   ./dev.sh test   install that and what the tests need, build, run every test
#                   (normal build, sanitizer build, window tests, fuzzers),
#                   then a short benchmark report; its last line says whether
#                   everything passed
#   ./dev.sh web    install emscripten, build the web page into build-web/
set -eu
cd "$(dirname "$0")"

# To build and run; the tests need the rest.
RUN_PACKAGES="cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libgif-dev libxcb-sync-dev console-setup-linux"
TEST_PACKAGES="libgtest-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
clang libclang-rt-14-dev desktop-file-utils dpkg-dev man-db file fakeroot lintian python3 openbox
pulseaudio pulseaudio-utils tmux xterm"
# The web page: its compiler, and the browser its test runs in (with its
# sandbox helper, for a user the kernel gives no namespaces of its own).
WEB_PACKAGES="emscripten chromium chromium-sandbox"
JOBS=$(nproc 2>/dev/null || echo 2)

setup() {  # setup PACKAGES...
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing:$missing"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # Only what is named: every tool the tests use is in the lists above.
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

build() {  # build DIR [cmake options]
    dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" && cmake --build "$dir" -j "$JOBS"
}

# shellcheck disable=SC2120  # its options come through step
build_web() {  # the page, its script and its WebAssembly in build-web/
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" && cmake --build build-web -j "$JOBS"
}

failed=""
step() {  # step NAME COMMAND...: runs the command; a failure is noted and the next step runs
    name=$1
    shift
    echo "== $name"
    "$@" || failed="$failed, $name"
}

case "${1:-}" in
run)
    # shellcheck disable=SC2086
    setup $RUN_PACKAGES
    build build -DBUILD_TESTING=OFF
    exec ./build/gizzard
    ;;
test)
    # shellcheck disable=SC2086
    setup $RUN_PACKAGES $TEST_PACKAGES $WEB_PACKAGES
    # The build that ./dev.sh run makes, without the tests, must configure too.
    step "configure without tests" cmake -S . -B build-notest -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    step "web page build" build_web -DGIZZARD_WERROR=ON
    step "build" build build-test -DBUILD_TESTING=ON -DGIZZARD_WERROR=ON -DGIZZARD_WEB_DIR="$PWD/build-web" \
        -DGIZZARD_WEB_REQUIRED=ON
    step "tests" ctest --test-dir build-test --output-on-failure -j "$JOBS"
    step "sanitizer build" build build-asan -DBUILD_TESTING=ON -DGIZZARD_WERROR=ON -DGIZZARD_SANITIZE=ON
    step "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE 'window|install|web'
    step "fuzzers" fuzz/run.sh
    # Figures only, one quick run each from build-test: they never fail the tests.
    python3 bench/window_bench.py --quick --build build-test --out build-test/bench-results.md || true
    python3 bench/web_bench.py --quick --page build-web --out build-test/web-bench-results.md || true
    python3 bench/terminal_bench.py build-test/gizzard || true
    if [ -n "$failed" ]; then
        echo "./dev.sh test: FAILED: ${failed#, }"
        exit 1
    fi
    echo "./dev.sh test: everything passed"
    ;;
web)
    # shellcheck disable=SC2086
    setup $WEB_PACKAGES
    build_web
    echo "Play it: cd build-web && python3 -m http.server --bind 127.0.0.1 8000"
    echo "         then open http://127.0.0.1:8000/"
    ;;
*)
    echo "usage: $0 run|test|web" >&2
    exit 2
    ;;
esac
