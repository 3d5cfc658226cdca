# Included by tests/CMakeLists.txt for tools_art_tests: the golden pictures
# of the gauges' states, drawn from the built modules and their art and
# compared with docs/art/states/.
target_link_libraries(${area}_tests PRIVATE panel_states)
add_dependencies(${area}_tests panel_art)
target_compile_definitions(${area}_tests PRIVATE PANEL_GAUGE_DIR="${PANEL_BIN_DIR}"
                           STATES_DIR="${CMAKE_SOURCE_DIR}/docs/art/states")
