# The seam between the simulator's side and the modules, checked on the
# sources: a module includes only the contract (frame/, platform/, and for the
# radio stack fssound/) and its own folder; the contract includes neither side;
# the host reads modules through their two exports and never includes their
# sources. Run with -DSOURCE_DIR=<checkout>; any crossing fails with its file
# and line.
cmake_minimum_required(VERSION 3.25)

set(crossings "")

# Appends "file:line: text" for each quoted include in `file` that `allowed`
# (a regular expression over the included path) does not match or that
# `forbidden` does.
function(check_includes file allowed forbidden)
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included ${CMAKE_MATCH_1})
      if(NOT included MATCHES "${allowed}" OR included MATCHES "${forbidden}")
        string(APPEND crossings "${file}:${number}: includes \"${included}\"\n")
      endif()
    endif()
  endforeach()
  set(crossings "${crossings}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/modules/*.cpp ${SOURCE_DIR}/modules/*.h
     ${SOURCE_DIR}/frame/*.cpp ${SOURCE_DIR}/frame/*.h
     ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
     ${SOURCE_DIR}/fssound/*.cpp ${SOURCE_DIR}/fssound/*.h
     ${SOURCE_DIR}/host/*.cpp ${SOURCE_DIR}/host/*.h)
foreach(file IN LISTS sources)
  set(forbidden "^host/")
  if(file MATCHES "^modules/instruments/([^/]+)/")
    set(allowed "^(frame|platform)/|^modules/instruments/${CMAKE_MATCH_1}/")
  elseif(file MATCHES "^modules/radiostack/")
    set(allowed "^(frame|platform|fssound)/|^modules/radiostack/")
  elseif(file MATCHES "^modules/([^/]+)/")
    set(allowed "^(frame|platform)/|^modules/${CMAKE_MATCH_1}/")
  elseif(file MATCHES "^(frame|platform)/")
    set(allowed "^(frame|platform)/")
  elseif(file MATCHES "^fssound/")
    set(allowed "^(frame|platform|fssound)/")
  elseif(file MATCHES "^host/")
    # Anything but a module's sources.
    set(allowed ".")
    set(forbidden "^modules/")
  else()
    set(allowed "^(frame|platform)/")
  endif()
  check_includes(${file} "${allowed}" "${forbidden}")
endforeach()

list(LENGTH sources checked)
if(crossings)
  message(FATAL_ERROR "includes that cross the module boundary:\n${crossings}")
endif()
message(STATUS "${checked} sources keep to their side of the module boundary")
