# What both MinGW-w64 cross builds share; the toolchain file that includes
# this sets PANEL_MINGW_PREFIX and CMAKE_SYSTEM_PROCESSOR first. The win32
# thread model needs no runtime DLL once libgcc and libstdc++ are linked in
# statically.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${PANEL_MINGW_PREFIX}-gcc-win32 ${PANEL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PANEL_MINGW_PREFIX}-g++-win32 ${PANEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PANEL_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${PANEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles in SSE2 registers, rounded as on x86-64: the x87's 80-bit
# intermediates would let the engine models drift from the native build
# (frame/layout_checks.h refuses a 32-bit build without it).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# No libgcc_s, libstdc++ or libwinpthread DLL beside the simulator.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
