# The 64-bit twin of the win32 build (Debian g++-mingw-w64-x86-64-win32):
# the same sources as PE32+ DLLs and panelhost.exe, for wine64 on a kernel
# that runs no 32-bit programs. Nothing of it is shipped.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PANEL_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
