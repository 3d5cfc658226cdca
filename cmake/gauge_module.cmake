# add_gauge_module(<module name> SOURCES <files...> [OUTPUT_DIR dir] [BITMAPS_DIR dir])
#
# Builds <module name>.gau beside panelhost: a shared library that exports
# only ImportTable and Linkage. The module's *.bitmaps files (the ids and sizes
# of its pictures, one file per gauge source) are joined beside it as
# <module name>.bitmaps. Test-only modules name another OUTPUT_DIR so that
# the folder beside panelhost holds just the panel's own.
set_property(GLOBAL PROPERTY PANEL_GAUGE_MODULES "")
set(PANEL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_gauge_module module_name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;BITMAPS_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${PANEL_BIN_DIR})
  endif()
  if(NOT ARG_BITMAPS_DIR)
    set(ARG_BITMAPS_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REPLACE "." "_" target ${module_name})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${module_name}
    PREFIX ""
    SUFFIX ".gau"
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE panel_frame panel_platform)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  file(GLOB_RECURSE bitmap_lists CONFIGURE_DEPENDS ${ARG_BITMAPS_DIR}/*.bitmaps)
  list(SORT bitmap_lists)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DINPUTS=${bitmap_lists}" -DOUTPUT=${ARG_OUTPUT_DIR}/${module_name}.bitmaps
            -P ${PANEL_CMAKE_DIR}/join_files.cmake
    VERBATIM)
  if(ARG_OUTPUT_DIR STREQUAL PANEL_BIN_DIR)
    set_property(GLOBAL APPEND PROPERTY PANEL_GAUGE_MODULES ${target})
  endif()
endfunction()
