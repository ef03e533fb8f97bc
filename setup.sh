#!/bin/sh
# Sets up a Debian machine for Vantorel and builds it.
#   ./setup.sh            install what is missing, build (build/)
#   ./setup.sh run [WORLD.vtl] [k=v]  ... then run the player (on that world)
#                         with those settings
#   ./setup.sh test       ... then build with sanitizers too and run every test
#   ./setup.sh handheld   ... then make the handheld's device folder
#   ./setup.sh web        ... then build the player for the browser
#                         (build-web/) and serve it on 127.0.0.1
set -eu
# Where the user typed the command: the player runs there, so that paths on
# its command line mean what they mean to the user.
CALLER=$(pwd)
cd "$(dirname "$0")"
ROOT=$(pwd)

sudo_cmd() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    lists=scripts/packages.txt
    # Data the tests use but must never be committed (licensed sample music).
    [ "${1:-}" = test ] && [ -f scripts/test-packages.txt ] && lists="$lists scripts/test-packages.txt"
    case "${1:-}" in test | handheld) lists="$lists scripts/arm-packages.txt" ;; esac
    [ "${1:-}" = web ] && lists="$lists scripts/web-packages.txt"
    # shellcheck disable=SC2086
    install_lists $lists
    # The browser test needs the web build's tools and a browser; where they
    # cannot be installed that test is skipped (and says so), the rest runs.
    if [ "${1:-}" = test ] && ! install_lists scripts/web-packages.txt scripts/web-test-packages.txt; then
        echo "setup: the web build's packages could not be installed; the browser test will be skipped"
    fi
    if [ "${1:-}" = test ] || [ "${1:-}" = web ]; then
        # npm may come with node itself (then Debian's npm package would
        # conflict with it): installed only where the command is missing.
        command -v npm > /dev/null || install_lists scripts/npm-packages.txt ||
            echo "setup: npm could not be installed; the browser test will be skipped"
    fi
}

# Installs what the given package lists name and is missing; the status of
# apt when it fails.
install_lists() {
    missing=""
    for pkg in $(cat "$@" | grep -v '^#'); do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        case "$status" in
            *"install ok installed"*) ;;
            *) missing="$missing $pkg" ;;
        esac
    done
    [ -z "$missing" ] && return 0
    echo "setup: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    # Update the package lists only when they cannot supply what is missing.
    need_update=0
    for pkg in $missing; do
        cand=$(apt-cache policy "$pkg" 2>/dev/null | sed -n 's/ *Candidate: //p')
        if [ -z "$cand" ] || [ "$cand" = "(none)" ]; then need_update=1; fi
    done
    if [ $need_update -eq 1 ]; then sudo_cmd apt-get update -q || return 1; fi
    # shellcheck disable=SC2086
    sudo_cmd apt-get install -y -q --no-install-recommends $missing || return 1
}

configure_build() {
    dir=$1; shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir"
}

mode=${1:-build}
# What git sees in the checkout (nothing outside a git checkout).
checkout_state() {
    git status --porcelain 2>/dev/null || true
}

# Builds the fuzz targets and gives each a short, fixed-seed run over its
# seed corpus, so that they keep compiling. The fuzzer writes every new input
# into the first directory it is given: that is a scratch directory in the
# build tree, emptied before each run, so the committed seeds stay as they are.
fuzz_smoke() {
    CC=clang CXX=clang++ configure_build fuzz-build -DVTL_FUZZ=ON -DVTL_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    for target in fuzz-build/fuzz_*; do
        name=${target#fuzz-build/fuzz_}
        scratch="fuzz-build/scratch/$name"
        rm -rf "$scratch"
        mkdir -p "$scratch"
        corpus=""
        [ -d "fuzz/corpus/$name" ] && corpus="fuzz/corpus/$name"
        echo "setup: fuzzing $name briefly"
        # shellcheck disable=SC2086
        "$target" -seed=1 -runs=20000 -artifact_prefix="fuzz-build/$name-" "$scratch" $corpus > "fuzz-build/$name.log" 2>&1 || {
            tail -40 "fuzz-build/$name.log"
            echo "setup: fuzz target $name failed"
            exit 1
        }
    done
}

# The ARM build (Debian armel, ARMv5TE) against a sysroot kept in
# build-armel/ between runs, its whole test suite under the emulator, and the
# same scripts through the native and the ARM player, compared byte for byte.
arm_tests() {
    scripts/arm_sysroot.sh build-armel
    configure_build build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/armel-toolchain.cmake \
        -DVTL_ARM_SYSROOT="$ROOT/build-armel/sysroot" -DVTL_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    echo "setup: tests of the ARM build under the emulator"
    (cd build-arm && ctest --output-on-failure -j"$(nproc)")
    sh tests/arm/compare_native.sh build build-arm/emulated .
}

# The player for the browser: the libraries built from Debian's source
# packages (kept in build-web-deps/), the page in build-web/, the startup
# world from the native toolkit.
web_build() {
    configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # Debian's emscripten needs node's modules from Debian's folder, and
    # node's own fetch breaks the files it writes.
    export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
    scripts/web_deps.sh build-web-deps
    if [ ! -f build-web/CMakeCache.txt ]; then
        emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVTL_BENCH=OFF \
            -DVTL_WEB_PREFIX="$ROOT/build-web-deps/prefix" \
            -DVTL_WEB_STARTUP_WORLD="$ROOT/build/hollows.vtl" > /dev/null
    fi
    cmake --build build-web --target vantorel
}

# The browser build checked in headless Chromium against the native release
# build (tests/web/web_test.sh). Skipped, with a message, where the tools
# are missing; never part of the ARM stage.
web_tests() {
    if ! command -v emcc > /dev/null; then
        echo "setup: SKIPPED the browser test: emscripten is not installed (scripts/web-packages.txt)"
        return 0
    fi
    echo "setup: the player for the browser, and its test in headless Chromium"
    started=$(date +%s)
    web_build
    status=0
    sh tests/web/web_test.sh build build-web || status=$?
    echo "setup: the web stage took $(($(date +%s) - started)) s"
    case $status in
        0) ;;
        77) echo "setup: SKIPPED the browser test (see above)" ;;
        *) echo "setup: the browser test failed"; exit 1 ;;
    esac
}

install_packages "$mode"
[ $# -gt 0 ] && shift
case "$mode" in
    build)
        configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        ;;
    run)
        configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cd "$CALLER"
        exec "$ROOT/build/vantorel" "$@"
        ;;
    handheld)
        configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        scripts/handheld_build.sh
        sh tests/arm/check_device.sh build build-handheld/vantorel
        ;;
    web)
        web_build
        port=${VTL_WEB_PORT:-8000}
        echo "setup: serving the player at http://127.0.0.1:$port/vantorel.html (Ctrl-C stops)"
        exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
        ;;
    test)
        # The test run must leave the checkout as it found it.
        checkout_before=$(checkout_state)
        configure_build build-san -DCMAKE_BUILD_TYPE=Debug -DVTL_SANITIZE=ON
        echo "setup: tests under AddressSanitizer and UndefinedBehaviorSanitizer"
        (cd build-san && ctest --output-on-failure -j"$(nproc)")
        fuzz_smoke
        configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        echo "setup: tests of the release build"
        (cd build && ctest --output-on-failure -j"$(nproc)")
        web_tests
        arm_tests
        if [ "$(checkout_state)" != "$checkout_before" ]; then
            echo "setup: the tests changed the checkout (git status):" >&2
            git status --short >&2
            exit 1
        fi
        ;;
    *)
        echo "usage: ./setup.sh [build | run [key=value ...] | test | handheld | web]" >&2
        exit 2
        ;;
esac
