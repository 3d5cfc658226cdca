#!/usr/bin/env bash
# Which Windows build the Wine tests run on this machine, and why:
#   cmake/windows_path.sh FOLDER [CHOICE]
# prints two lines, the build (win32 or win64) and one sentence saying why.
# CHOICE (or else the environment's PANEL_WINE_BUILD) picks one on purpose;
# empty asks the kernel, by running a 96-byte i686 program written into
# FOLDER (a folder programs may run from): PE32 files need the 32-bit Wine,
# which runs only where the kernel runs 32-bit programs.
set -uo pipefail

folder=${1:?usage: cmake/windows_path.sh FOLDER [win32|win64]}
choice=${2-${PANEL_WINE_BUILD:-}}
twin="the Wine tests run the 64-bit twin under wine64; the PE32 modules are checked as files"

case $choice in
    win32)
        echo win32
        echo "PANEL_WINE_BUILD=win32 asks for the PE32 build: the Wine tests run it under wine"
        exit 0 ;;
    win64)
        echo win64
        echo "PANEL_WINE_BUILD=win64 asks for the twin: $twin"
        exit 0 ;;
    "") ;;
    *)
        echo "cmake/windows_path.sh: PANEL_WINE_BUILD=$choice: give win32, win64 or nothing (to ask the kernel)" >&2
        exit 2 ;;
esac

# An ELF32 i386 executable: its header, one loaded segment, and
# mov ebx, 42; mov eax, 1 (exit); int 0x80.
mkdir -p "$folder"
probe=$folder/runs-32bit-programs
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$probe"
printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' >>"$probe"
printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' >>"$probe"
printf '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' >>"$probe"
printf '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' >>"$probe"
printf '\x00\x10\x00\x00\xbb\x2a\x00\x00\x00\xb8\x01\x00\x00\x00\xcd\x80' >>"$probe"
chmod +x "$probe"
why=$("$probe" 2>&1)
status=$?
rm -f "$probe"
if ((status == 42)); then
    echo win32
    echo "this kernel runs 32-bit programs: the Wine tests run the PE32 modules and panelhost.exe under wine"
else
    why=${why##*: }
    echo win64
    echo "this kernel runs no 32-bit programs (an i686 program: ${why:-exit status $status}): $twin"
fi
