# Included by tests/CMakeLists.txt: the page end to end in headless Chromium
# (browser.panel_in_browser; skipped, never passed, on a machine without
# chromium) and serve's command line, both driving the built panelhost.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME browser.panel_in_browser
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/panel_in_browser.py $<TARGET_FILE:panelhost>
                   ${CMAKE_SOURCE_DIR}/aircraft/panel.cfg --screenshot ${CMAKE_BINARY_DIR}/tests/browser.png)
  set_tests_properties(browser.panel_in_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE
                       LABELS browser)
  add_test(NAME browser.serve_command_line
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/serve_command_line.py $<TARGET_FILE:panelhost>
                   ${CMAKE_SOURCE_DIR}/aircraft/panel.cfg)
  set_tests_properties(browser.serve_command_line PROPERTIES TIMEOUT 240 LABELS browser)
endif()
