# Included by tests/CMakeLists.txt for host_render_tests: the render probe module,
# built apart from the panel's own, and panelart with the probe's drawings.
set(render_probe_dir ${CMAKE_BINARY_DIR}/tests/render_gauges)
add_gauge_module(render_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes/render_probe.cpp
                 OUTPUT_DIR ${render_probe_dir} BITMAPS_DIR ${CMAKE_CURRENT_LIST_DIR}/probes)
add_executable(panelart_probe ${CMAKE_CURRENT_LIST_DIR}/probes/render_probe_art.cpp)
target_link_libraries(panelart_probe PRIVATE panel_art_kit)
add_dependencies(${area}_tests render_probe panelart panelart_probe panelhost)
target_compile_definitions(${area}_tests PRIVATE RENDER_PROBE_DIR="${render_probe_dir}"
                           PANELART_EXE="$<TARGET_FILE:panelart>" PANELART_PROBE_EXE="$<TARGET_FILE:panelart_probe>"
                           PANELHOST_EXE="$<TARGET_FILE:panelhost>" PANEL_GAUGE_DIR="${PANEL_BIN_DIR}")
target_link_libraries(${area}_tests PRIVATE panel_art_hints)
