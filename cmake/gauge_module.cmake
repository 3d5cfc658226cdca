# add_gauge_module(<module name> SOURCES <files...> [OUTPUT_DIR dir] [BITMAPS_DIR dir])
#
# Builds <module name>.gau beside panelhost: a shared library that exports
# only ImportTable and Linkage. The module's *.bitmaps files (the ids and sizes
# of its pictures, one file per gauge source) are joined beside it as
# <module name>.bitmaps. Test-only modules name another OUTPUT_DIR so that
# the folder beside panelhost holds just the panel's own.
set_property(GLOBAL PROPERTY PANEL_GAUGE_MODULES "")
set(PANEL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Windows: a module carries its bitmaps as resources under their ids, made
# from the art a native build drew (bin/art/<module>/<id>.png).
if(WIN32)
  enable_language(RC)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(PANEL_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
      "Native build folder whose bin/art the win32 modules take their bitmaps from")
  get_filename_component(PANEL_NATIVE_ART ${PANEL_NATIVE_BUILD}/bin/art ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
endif()

# Compiles the module's pictures in as BITMAP resources; without the native
# art the module is built without them, and the configure says so.
function(add_gauge_resources target module_name bitmap_lists)
  set(art_dir ${PANEL_NATIVE_ART}/${module_name})
  file(GLOB pictures CONFIGURE_DEPENDS ${art_dir}/*.png)
  if(NOT pictures)
    message(WARNING "${module_name}.gau is built WITHOUT its bitmaps: no art in ${art_dir}. "
                    "Build the native preset first (cmake --preset native && cmake --build build), "
                    "or point -DPANEL_NATIVE_BUILD at a native build folder.")
    return()
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${module_name}_bitmaps)
  set(rc ${out_dir}/${module_name}.rc)
  add_custom_command(OUTPUT ${rc}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/win32/art_resources.py
            --module ${module_name} --art ${art_dir} --out ${out_dir} ${bitmap_lists}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/win32/art_resources.py ${bitmap_lists} ${pictures}
    COMMENT "Bitmap resources of ${module_name}.gau from ${art_dir}"
    VERBATIM)
  target_sources(${target} PRIVATE ${rc})
endfunction()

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
  if(WIN32)
    add_gauge_resources(${target} ${module_name} "${bitmap_lists}")
  endif()
  if(ARG_OUTPUT_DIR STREQUAL PANEL_BIN_DIR)
    set_property(GLOBAL APPEND PROPERTY PANEL_GAUGE_MODULES ${target})
  endif()
endfunction()
