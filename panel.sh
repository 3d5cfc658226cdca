#!/usr/bin/env bash
# Sets up a Debian 12 machine for the panel, builds it, and then
#   ./panel.sh run    plays the panel's story on panelhost
#   ./panel.sh test   runs every test
# Run it as root, or as a user who may use sudo (only apt-get needs it).
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-}
if [[ $what != run && $what != test ]]; then
    echo "usage: ./panel.sh run | test" >&2
    exit 2
fi

packages=(g++ cmake ninja-build pkg-config liblua5.4-dev googletest libgtest-dev libgmock-dev binutils python3 libcairo2-dev fonts-dseg fontconfig g++-mingw-w64-i686 binutils-mingw-w64-i686 libbenchmark-dev clang libclang-rt-14-dev libcpp-httplib-dev chromium nlohmann-json3-dev zlib1g-dev)
# The tests also run the win32 build under Wine (32-bit), and build its
# Lua from Debian's source package (dpkg-source unpacks it).
[[ $what == test ]] && packages+=(dpkg-dev wine wine32:i386)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing ${missing[*]}"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -UPANEL_MODULE_DIRS -UPANEL_TEST_DIRS >/dev/null
cmake --build build

case $what in
    run) build/bin/panelhost script scenarios/engine_start.lua ;;
    test)
        # The win32 cross build (the modules with build/'s art, FSSound.dll, dist/, panelhost.exe)
        # that the PE tests read and the same-trace tests run under Wine.
        cmake --preset win32 -UPANEL_MODULE_DIRS >/dev/null
        cmake --build --preset win32
        ctest --test-dir build --output-on-failure -j"$(nproc)"
        # The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer
        # (clang, with the fuzz targets' short runs); any finding fails its test.
        # Not the allocation counts (they replace operator new, as ASan does) nor
        # the checks of the win32 files.
        asan_test_dirs=$(cd tests && ls -d */ | tr -d / | grep -vx -e perf -e win32 -e support | paste -sd ';')
        CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANEL_SANITIZE=ON \
            -UPANEL_MODULE_DIRS "-DPANEL_TEST_DIRS=$asan_test_dirs" >/dev/null
        cmake --build build-asan
        ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp:print_suppressions=0 \
            ctest --test-dir build-asan --output-on-failure -j"$(nproc)" ;;
esac
