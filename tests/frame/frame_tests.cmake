# Included by tests/CMakeLists.txt for frame_tests: the frame the modules are made of.
target_link_libraries(${area}_tests PRIVATE panel_frame)
