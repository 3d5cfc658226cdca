# Included by tests/CMakeLists.txt for host_script_tests: the script interface
# over the test-only probe modules that tests/host/host_tests.cmake builds.
add_dependencies(${area}_tests probe probe98 panelhost)
target_compile_definitions(${area}_tests PRIVATE PROBE_GAUGE_DIR="${probe_dir}"
                           PANELHOST_EXE="$<TARGET_FILE:panelhost>")
add_test(NAME script_interface
         COMMAND panelhost script --gauges ${probe_dir} ${CMAKE_CURRENT_LIST_DIR}/script_interface.lua)
set_tests_properties(script_interface PROPERTIES LABELS host/script)
