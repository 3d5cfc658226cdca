# The show/hide helpers are module code: the tests of their index link the frame.
target_link_libraries(${area}_tests PRIVATE panel_frame)
