#!/usr/bin/env bash
# Sets up a Debian 12 machine for the panel, builds it, and then
#   ./panel.sh run    plays the panel's story on panelhost (installs and builds
#                     only what running the panel needs)
#   ./panel.sh test   runs every test (installs and builds everything)
#   ./panel.sh serve  the panel in a browser at http://127.0.0.1:8018/ (installs
#                     and builds what run does; later arguments go to serve)
#   ./panel.sh package  builds both builds afresh in build-package/ and makes
#                     the one file a pilot downloads, build-package/twin-turboprop-panel-VERSION.zip
# Run it as root, or as a user who may use sudo (only apt-get needs it). The
# package manager's output goes to build/setup.log. CTEST_PARALLEL_LEVEL, when set,
# limits how many tests run at once (all cores otherwise).
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-}
if [[ $what != run && $what != test && $what != serve && $what != package ]]; then
    echo "usage: ./panel.sh run | test | serve [serve's options] | package" >&2
    exit 2
fi

packages=(g++ cmake ninja-build pkg-config liblua5.4-dev googletest libgtest-dev libgmock-dev binutils python3 libcairo2-dev fonts-dseg fontconfig g++-mingw-w64-i686 binutils-mingw-w64-i686 libbenchmark-dev clang libclang-rt-14-dev clang-tidy clang-format libcpp-httplib-dev libcli11-dev nlohmann-json3-dev zlib1g-dev chromium)
# The tests also run a Windows build under Wine, build its Lua from Debian's
# source package (dpkg-source unpacks it), and read the QR codes serve prints
# back with zbarimg. Which build, and so which Wine, cmake/windows_path.sh
# says: the PE32 build under the 32-bit wine where this kernel runs 32-bit
# programs, its 64-bit twin under wine64 where it runs none
# (PANEL_WINE_BUILD=win32 or win64 chooses on purpose).
if [[ $what == test ]]; then
    mkdir -p build
    mapfile -t windows_path < <(cmake/windows_path.sh build)
    ((${#windows_path[@]} == 2)) || exit 2
    wine_build=${windows_path[0]}
    packages+=(dpkg-dev wine zbar-tools)
    if [[ $wine_build == win64 ]]; then
        packages+=(wine64 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64)
    else
        packages+=(wine32:i386)
    fi
fi
# What only the tests, benchmarks and other builds need; running the panel
# does without.
tests_only=(googletest libgtest-dev libgmock-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 libbenchmark-dev clang
            libclang-rt-14-dev clang-tidy clang-format chromium)
if [[ $what != test ]]; then
    wanted=()
    for package in "${packages[@]}"; do
        [[ " ${tests_only[*]} " == *" $package "* ]] || wanted+=("$package")
    done
    packages=("${wanted[@]}")
fi
# The package is the win32 build's, with Lua from Debian's source package.
[[ $what == package ]] && packages+=(g++-mingw-w64-i686 binutils-mingw-w64-i686 dpkg-dev)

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
        cmake --preset native -DBUILD_TESTING=ON -UPANEL_MODULE_DIRS -DPANEL_WINE_BUILD="${PANEL_WINE_BUILD:-}" >/dev/null
        cmake --build --preset native
        # The win32 cross build (the modules with build/'s art, FSSound.dll, dist/, panelhost.exe)
        # that the PE tests read and, where 32-bit programs run, the same-trace tests run under Wine;
        # elsewhere its 64-bit twin runs those.
        cmake --preset win32 -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset win32
        if [[ $wine_build == win64 ]]; then
            cmake --preset win64 -UPANEL_MODULE_DIRS >/dev/null
            cmake --build --preset win64
        fi
        echo "Windows path: ${windows_path[1]}"
        ctest --preset native -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
        # The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer
        # (clang, with the fuzz targets' short runs); any finding fails its test.
        cmake --preset asan -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset asan
        ctest --preset asan -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
        # The server's tests (a mixed load among them) under ThreadSanitizer:
        # only what they need is built.
        cmake --preset tsan -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset tsan
        ctest --preset tsan -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" ;;
    package)
        # Both builds from nothing: the native one draws the art the win32
        # modules compile in, the win32 one assembles dist/ and zips it.
        out=$PWD/build-package
        echo "Building both builds afresh in build-package/ (their output: build-package/build.log)"
        rm -rf "$out" && mkdir -p "$out"
        if ! { cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
                     -DPANEL_WARNINGS_AS_ERRORS=ON &&
               cmake --build "$out/native" &&
               cmake -S . -B "$out/win32" -G Ninja --toolchain "$PWD/cmake/toolchain-mingw-i686.cmake" \
                     -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANEL_NATIVE_BUILD="$out/native" &&
               cmake --build "$out/win32" --target package; } >"$out/build.log" 2>&1; then
            echo "panel.sh: the package build failed; the last lines of build-package/build.log:" >&2
            tail -n 30 "$out/build.log" >&2
            exit 1
        fi
        zips=("$out"/win32/twin-turboprop-panel-*.zip)
        mv "${zips[0]}" "$out/"
        echo "build-package/$(basename "${zips[0]}"): the panel, INSTALL.txt at its top" ;;
esac
