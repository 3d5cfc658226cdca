# Included by tests/CMakeLists.txt for crash_safe_tests: the preset saves are
# driven through the radio module's own save code, linked in directly.
target_sources(crash_safe_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/module_exports.cpp)
target_link_libraries(crash_safe_tests PRIVATE radio_presets)
