# Included by tests/CMakeLists.txt for host_serve_tests: the server of
# `panelhost serve` over loopback, without a browser.
target_link_libraries(${area}_tests PRIVATE panelhost_serve)
target_compile_definitions(${area}_tests PRIVATE PANEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(${area}_tests panelhost)
