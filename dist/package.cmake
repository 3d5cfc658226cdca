cmake_minimum_required(VERSION 3.25)
# Zips the assembled folder a pilot copies into the simulator, INSTALL.txt
# its first entry, every other file under its own path:
#   cmake -DDIST=dir -DZIP=file.zip -P package.cmake
file(GLOB_RECURSE entries RELATIVE ${DIST} ${DIST}/*)
if(NOT "INSTALL.txt" IN_LIST entries)
  message(FATAL_ERROR "${DIST}: no INSTALL.txt; assemble the folder first (the dist target)")
endif()
list(REMOVE_ITEM entries INSTALL.txt)
list(SORT entries)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- INSTALL.txt ${entries}
                WORKING_DIRECTORY ${DIST} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${ZIP}: could not be written")
endif()
message(STATUS "Packed ${DIST} into ${ZIP}")
