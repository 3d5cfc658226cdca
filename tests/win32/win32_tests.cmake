# Included by tests/CMakeLists.txt for win32_tests: where the cross build is
# and the objdump that reads it. Without either the tests skip themselves.
set(PANEL_WIN32_BUILD ${CMAKE_SOURCE_DIR}/build-win32 CACHE PATH "The win32 (MinGW) build folder the PE tests read")
find_program(PANEL_MINGW_OBJDUMP i686-w64-mingw32-objdump)
set(win32_objdump "")
if(PANEL_MINGW_OBJDUMP)
  set(win32_objdump ${PANEL_MINGW_OBJDUMP})
endif()
target_compile_definitions(win32_tests PRIVATE
  PANEL_WIN32_BUILD_DIR="${PANEL_WIN32_BUILD}"
  PANEL_MINGW_OBJDUMP="${win32_objdump}"
  PANEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The native panelhost whose traces the win32 panelhost.exe must match.
target_compile_definitions(win32_tests PRIVATE PANEL_NATIVE_PANELHOST="$<TARGET_FILE:panelhost>")
add_dependencies(win32_tests panelhost)
