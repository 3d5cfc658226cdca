# PANEL_SANITIZE=ON builds every target (panelhost, the platform stand-in,
# every .gau and the tests) with AddressSanitizer and UndefinedBehaviorSanitizer.
#
# The .gau modules are dlopen'ed and link with --no-undefined, so the
# sanitizer runtime must be a shared library that the modules can link
# against: clang gets -shared-libsan (and an rpath to its runtime folder),
# gcc links libasan/libubsan shared by default. The vptr check is off: the
# stand-in's sink is a class whose type information lives in another library
# than the modules that call through it, and the function check would make
# every module export the type information of its callbacks.
option(PANEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# PANEL_SANITIZE_THREAD=ON builds every target with ThreadSanitizer instead
# (with gcc, whose runtime is the shared library the modules link against).
option(PANEL_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(PANEL_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(PANEL_SANITIZE)
  set(panel_sanitize_flags -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND panel_sanitize_flags -fno-sanitize=function)
  endif()
  add_compile_options(${panel_sanitize_flags})
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_link_options(-shared-libsan)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                    OUTPUT_VARIABLE panel_clang_resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-Wl,-rpath,${panel_clang_resource_dir}/lib/linux)
    # libFuzzer's link would put libstdc++ before the shared runtime, which
    # must come first; fuzz targets then link the C++ library themselves.
    set(PANEL_SANITIZE_SHARED_RUNTIME ON)
  endif()

  # Any finding stops the program with a failure; outside libraries' caches
  # are not our leaks. panel.sh exports the same for the tests; build steps
  # that run our programs (the art) get them below.
  set(PANEL_SANITIZE_ENV
      "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
      "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
  function(panel_sanitize_late_settings)
    # gcc marks every instrumented global with an exported __odr_asan symbol;
    # a module must export its two records and nothing else.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      get_property(modules GLOBAL PROPERTY PANEL_GAUGE_MODULES)
      foreach(module ${modules})
        target_compile_options(${module} PRIVATE --param=asan-globals=0)
      endforeach()
    endif()
    if(EXISTS ${CMAKE_SOURCE_DIR}/tools/art/CMakeLists.txt)
      string(JOIN " " environment ${PANEL_SANITIZE_ENV})
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/art PROPERTY RULE_LAUNCH_CUSTOM
                   "${CMAKE_COMMAND} -E env ${environment}")
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL panel_sanitize_late_settings)
endif()
