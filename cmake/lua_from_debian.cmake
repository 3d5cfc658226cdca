# Lua 5.4 for the win32 panelhost.exe. Debian packages Lua only for Linux, so
# the win32 build compiles Debian's own lua5.4 source package (with Debian's
# patches applied by dpkg-source) into a static library. The .dsc is pinned
# by its SHA-256 and dpkg-source checks every file it lists against it.
# PANEL_LUA_SOURCE_DIR names an unpacked Lua source tree instead.

set(PANEL_LUA_DSC lua5.4_5.4.4-3+deb12u1.dsc)
set(PANEL_LUA_DSC_SHA256 d47c50154294a68c8a209c5d61bc09e5b22891c01b7c47501ac3f9725eb4a813)
set(PANEL_LUA_FILES ${PANEL_LUA_DSC} lua5.4_5.4.4.orig.tar.gz lua5.4_5.4.4-3+deb12u1.debian.tar.xz)
# Where the files come from is the package manager's own business: the pool
# folder that apt-get would download Debian's liblua5.4-dev from (its
# configured mirror) holds the source package's files too. PANEL_LUA_POOL
# names that folder instead (a URL ending in .../pool/main/l/lua5.4).
set(PANEL_LUA_POOL "" CACHE STRING "Folder URL holding Debian's lua5.4 source package (empty: ask apt-get)")

function(panel_lua_pool out)
  if(PANEL_LUA_POOL)
    set(${out} ${PANEL_LUA_POOL} PARENT_SCOPE)
    return()
  endif()
  find_program(PANEL_APT_GET apt-get)
  if(NOT PANEL_APT_GET)
    message(FATAL_ERROR "cannot find apt-get to locate Debian's Lua source: set PANEL_LUA_POOL to the pool "
                        "folder of lua5.4, or PANEL_LUA_SOURCE_DIR to an unpacked Lua 5.4 source tree")
  endif()
  # Prints 'URI' file size hash for the package, without downloading it.
  execute_process(COMMAND ${PANEL_APT_GET} --print-uris download liblua5.4-dev
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE uris ERROR_VARIABLE why)
  if(NOT result EQUAL 0 OR NOT uris MATCHES "'([^']+)/liblua5\\.4-dev_[^']*'")
    message(FATAL_ERROR "apt-get --print-uris download liblua5.4-dev gave no pool folder (${why}): set PANEL_LUA_POOL "
                        "to the pool folder of lua5.4, or PANEL_LUA_SOURCE_DIR to an unpacked Lua 5.4 source tree")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(panel_lua_fetch folder)
  set(downloads ${CMAKE_BINARY_DIR}/_deps/lua-downloads)
  # A kept .dsc that no longer matches its pin is fetched again.
  if(EXISTS ${downloads}/${PANEL_LUA_DSC})
    file(SHA256 ${downloads}/${PANEL_LUA_DSC} kept)
    if(NOT kept STREQUAL PANEL_LUA_DSC_SHA256)
      file(REMOVE ${downloads}/${PANEL_LUA_DSC})
    endif()
  endif()
  set(pool)
  foreach(file ${PANEL_LUA_FILES})
    if(EXISTS ${downloads}/${file})
      continue()
    endif()
    if(NOT pool)
      panel_lua_pool(pool)
    endif()
    # The .dsc is pinned here; it pins the other files, which dpkg-source checks.
    if(file STREQUAL PANEL_LUA_DSC)
      set(check EXPECTED_HASH SHA256=${PANEL_LUA_DSC_SHA256})
    else()
      set(check)
    endif()
    file(DOWNLOAD ${pool}/${file} ${downloads}/${file}.part ${check} STATUS status TLS_VERIFY ON)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      file(REMOVE ${downloads}/${file}.part)
      list(GET status 1 why)
      message(FATAL_ERROR "cannot download Debian's Lua source ${file} from ${pool}: ${why} "
                          "(set PANEL_LUA_POOL to a pool folder that has it, or PANEL_LUA_SOURCE_DIR "
                          "to an unpacked Lua 5.4 source tree)")
    endif()
    file(RENAME ${downloads}/${file}.part ${downloads}/${file})
  endforeach()
  find_program(PANEL_DPKG_SOURCE dpkg-source REQUIRED)
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${PANEL_DPKG_SOURCE} -x ${downloads}/${PANEL_LUA_DSC} ${folder}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE why)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${folder})
    message(FATAL_ERROR "dpkg-source could not unpack ${PANEL_LUA_DSC}: ${why}")
  endif()
endfunction()

if(NOT PANEL_LUA_SOURCE_DIR)
  set(PANEL_LUA_SOURCE_DIR ${CMAKE_BINARY_DIR}/_deps/lua5.4)
  if(NOT EXISTS ${PANEL_LUA_SOURCE_DIR}/src/lua.h)
    panel_lua_fetch(${PANEL_LUA_SOURCE_DIR})
  endif()
endif()

enable_language(C)
set(lua_library_sources lapi lcode lctype ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser lstate
    lstring ltable ltm lundump lvm lzio lauxlib lbaselib lcorolib ldblib liolib lmathlib loadlib loslib lstrlib
    ltablib lutf8lib linit)
list(TRANSFORM lua_library_sources PREPEND ${PANEL_LUA_SOURCE_DIR}/src/)
list(TRANSFORM lua_library_sources APPEND .c)
add_library(panel_lua STATIC ${lua_library_sources})
target_include_directories(panel_lua SYSTEM PUBLIC ${PANEL_LUA_SOURCE_DIR}/src)
target_compile_options(panel_lua PRIVATE -w)
add_library(PkgConfig::LUA ALIAS panel_lua)
