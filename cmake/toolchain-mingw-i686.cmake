# Cross build of the modules and FSSound.dll as 32-bit Windows DLLs with
# Debian's MinGW-w64 (g++-mingw-w64-i686): what a pilot installs.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PANEL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
