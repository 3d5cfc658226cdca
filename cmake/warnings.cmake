# Warnings of every target. PANEL_WARNINGS_AS_ERRORS (on in the native
# preset, the GCC build the tests run on) makes any warning fail the build,
# so that none creeps in unseen.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
option(PANEL_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(PANEL_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# Non-test code also keeps to these: no name hiding another, no silent
# narrowing, no C-style casts, a virtual destructor beside virtual functions.
# Tests leave them out (panel_test_warnings()): their tables of cases and
# expectations mix literals and types freely.
set(PANEL_STRICT_WARNINGS -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # As GCC means -Wconversion for C++: sign changes are not narrowing.
  list(APPEND PANEL_STRICT_WARNINGS -Wno-sign-conversion)
endif()
# C++ only: the win32 build's Lua is C, and not ours.
list(TRANSFORM PANEL_STRICT_WARNINGS REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
add_compile_options(${PANEL_STRICT_WARNINGS})

# The current folder's and its subfolders' targets without the strict set.
function(panel_test_warnings)
  get_directory_property(options COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${PANEL_STRICT_WARNINGS})
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
