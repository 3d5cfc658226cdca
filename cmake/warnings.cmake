# Warnings of every target. PANEL_WARNINGS_AS_ERRORS (on in the native
# preset, the GCC build the tests run on) makes any warning fail the build,
# so that none creeps in unseen.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
option(PANEL_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(PANEL_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
