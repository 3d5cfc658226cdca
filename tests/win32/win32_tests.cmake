# Included by tests/CMakeLists.txt for win32_tests: where the cross builds are,
# the objdump that reads the PE32 files, and which Windows build the Wine
# tests run under which Wine (cmake/windows_path.sh says, and why).
set(PANEL_WIN32_BUILD ${CMAKE_SOURCE_DIR}/build-win32 CACHE PATH "The win32 (MinGW i686) build folder the PE tests read")
set(PANEL_WIN64_BUILD ${CMAKE_SOURCE_DIR}/build-win64 CACHE PATH "The 64-bit twin's build folder, run under wine64")
set(PANEL_WINE_BUILD "" CACHE STRING
    "The build the Wine tests run: win32 (PE32 under wine), win64 (the twin under wine64), empty to ask the kernel")
set_property(CACHE PANEL_WINE_BUILD PROPERTY STRINGS "" win32 win64)
find_program(PANEL_MINGW_OBJDUMP i686-w64-mingw32-objdump)
set(win32_objdump "")
if(PANEL_MINGW_OBJDUMP)
  set(win32_objdump ${PANEL_MINGW_OBJDUMP})
endif()

execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/windows_path.sh ${CMAKE_BINARY_DIR}/CMakeFiles "${PANEL_WINE_BUILD}"
                OUTPUT_VARIABLE windows_path ERROR_VARIABLE windows_path_error RESULT_VARIABLE windows_path_status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT windows_path_status EQUAL 0)
  message(FATAL_ERROR "${windows_path_error}")
endif()
string(REGEX REPLACE "\n.*" "" wine_build "${windows_path}")
string(REGEX REPLACE "^[^\n]*\n" "" wine_build_why "${windows_path}")
message(STATUS "Windows path: ${wine_build_why}")
# The 64-bit twin runs under wine64's own loader (Debian puts it beside the
# 32-bit one, off the PATH); the PE32 build under wine.
if(wine_build STREQUAL "win64")
  set(wine_build_dir ${PANEL_WIN64_BUILD})
  find_program(PANEL_WINE64 wine64 PATHS /usr/lib/wine)
  set(wine_program "")
  if(PANEL_WINE64)
    set(wine_program ${PANEL_WINE64})
  endif()
  set(wine_packages "wine wine64")
else()
  set(wine_build_dir ${PANEL_WIN32_BUILD})
  find_program(PANEL_WINE wine)
  set(wine_program "")
  if(PANEL_WINE)
    set(wine_program ${PANEL_WINE})
  endif()
  set(wine_packages "wine wine32:i386 (after dpkg --add-architecture i386)")
endif()

target_compile_definitions(win32_tests PRIVATE
  PANEL_WIN32_BUILD_DIR="${PANEL_WIN32_BUILD}"
  PANEL_MINGW_OBJDUMP="${win32_objdump}"
  PANEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The choice in a header of its own: its sentence holds a semicolon, which a
# definition on the command line would split.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/tests/win32/wine_choice.h CONTENT [[
// Written by tests/win32/win32_tests.cmake at configure time.
#pragma once
#define PANEL_WINE_BUILD "@wine_build@"
#define PANEL_WINE_BUILD_DIR "@wine_build_dir@"
#define PANEL_WINE_PROGRAM "@wine_program@"
#define PANEL_WINE_PACKAGES "@wine_packages@"
#define PANEL_WINDOWS_PATH "@wine_build_why@"
]] @ONLY)
target_include_directories(win32_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
# The native panelhost whose traces the win32 panelhost.exe must match.
target_compile_definitions(win32_tests PRIVATE PANEL_NATIVE_PANELHOST="$<TARGET_FILE:panelhost>")
add_dependencies(win32_tests panelhost)
