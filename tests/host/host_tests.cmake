# Included by tests/CMakeLists.txt for host_tests: the test-only probe
# modules, built apart from the panel's own.
set(probe_dir ${CMAKE_BINARY_DIR}/tests/gauges)
set(probe_sources ${CMAKE_CURRENT_LIST_DIR}/probes)
add_gauge_module(probe SOURCES ${probe_sources}/probe.cpp OUTPUT_DIR ${probe_dir} BITMAPS_DIR ${probe_sources})
add_gauge_module(probe98 SOURCES ${probe_sources}/probe98.cpp OUTPUT_DIR ${probe_dir} BITMAPS_DIR ${probe_sources})
add_gauge_module(no_linkage SOURCES ${probe_sources}/no_linkage.cpp OUTPUT_DIR ${probe_dir} BITMAPS_DIR ${probe_sources})
add_gauge_module(wrong_identifier SOURCES ${probe_sources}/wrong_identifier.cpp OUTPUT_DIR ${probe_dir}
                 BITMAPS_DIR ${probe_sources})
add_dependencies(${area}_tests probe probe98 no_linkage wrong_identifier panelhost)
target_compile_definitions(${area}_tests PRIVATE PROBE_GAUGE_DIR="${probe_dir}"
                           PANELHOST_EXE="$<TARGET_FILE:panelhost>" SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           PANELHOST_BUILD_BIN_DIR="${PANEL_BIN_DIR}")
target_link_libraries(${area}_tests PRIVATE panel_frame)
