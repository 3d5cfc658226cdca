#!/usr/bin/env bash
# Sets up a Debian 12 machine for the panel, builds it, and then
#   ./panel.sh run    plays the panel's story on panelhost (installs and builds
#                     only what running the panel needs)
#   ./panel.sh test   runs every test (installs and builds everything)
#   ./panel.sh serve  the panel in a browser at http://127.0.0.1:8018/ (installs
#                     and builds what run does; later arguments go to serve)
# Run it as root, or as a user who may use sudo (only apt-get needs it). The
# package manager's output goes to build/setup.log. CTEST_PARALLEL_LEVEL, when set,
# limits how many tests run at once (all cores otherwise).
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-}
if [[ $what != run && $what != test && $what != serve ]]; then
    echo "usage: ./panel.sh run | test | serve [serve's options]" >&2
    exit 2
fi

packages=(g++ cmake ninja-build pkg-config liblua5.4-dev googletest libgtest-dev libgmock-dev binutils python3 libcairo2-dev fonts-dseg fontconfig g++-mingw-w64-i686 binutils-mingw-w64-i686 libbenchmark-dev clang libclang-rt-14-dev libcpp-httplib-dev libcli11-dev nlohmann-json3-dev zlib1g-dev chromium)
# The tests also run the win32 build under Wine (32-bit), build its Lua
# from Debian's source package (dpkg-source unpacks it), and read the QR
# codes serve prints back with zbarimg.
[[ $what == test ]] && packages+=(dpkg-dev wine wine32:i386 zbar-tools)
# What only the tests, benchmarks and other builds need; running the panel
# does without.
tests_only=(googletest libgtest-dev libgmock-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 libbenchmark-dev clang
            libclang-rt-14-dev chromium)
if [[ $what != test ]]; then
    wanted=()
    for package in "${packages[@]}"; do
        [[ " ${tests_only[*]} " == *" $package "* ]] || wanted+=("$package")
    done
    packages=("${wanted[@]}")
fi

mkdir -p build
log=$PWD/build/setup.log
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing ${missing[*]} (the package manager's output: $log)"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    {
        if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            "${sudo[@]}" dpkg --add-architecture i386
        fi
        "${sudo[@]}" apt-get update
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
    } >>"$log" 2>&1 || {
        echo "panel.sh: installing the packages failed; the last lines of $log:" >&2
        tail -n 20 "$log" >&2
        exit 1
    }
fi

case $what in
    run | serve)
        # Only panelhost, the modules and the aircraft folder; the build's
        # output goes to a log, the story to the screen.
        echo "Building panelhost and the gauge modules (the build's output: build/build.log)"
        if ! { cmake --preset native -DBUILD_TESTING=OFF -UPANEL_MODULE_DIRS &&
               cmake --build --preset panel; } >build/build.log 2>&1; then
            echo "panel.sh: the build failed; the last lines of build/build.log:" >&2
            tail -n 30 build/build.log >&2
            exit 1
        fi
        if [[ $what == serve ]]; then
            exec build/bin/panelhost serve --panel aircraft/panel.cfg "${@:2}"
        fi
        build/bin/panelhost script scenarios/engine_start.lua ;;
    test)
        cmake --preset native -DBUILD_TESTING=ON -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset native
        # The win32 cross build (the modules with build/'s art, FSSound.dll, dist/, panelhost.exe)
        # that the PE tests read and the same-trace tests run under Wine.
        cmake --preset win32 -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset win32
        ctest --preset native -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
        # The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer
        # (clang, with the fuzz targets' short runs); any finding fails its test.
        cmake --preset asan -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset asan
        ctest --preset asan -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" ;;
esac
