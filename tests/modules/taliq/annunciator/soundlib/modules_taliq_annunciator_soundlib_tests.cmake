# Included by tests/CMakeLists.txt for modules_taliq_annunciator_soundlib_tests: the sound library linked
# into the test program over the platform stand-in, so that its edge cases
# (a full table, odd wave files) can be reached directly.
target_link_libraries(${area}_tests PRIVATE taliq_soundlib)
target_compile_definitions(${area}_tests PRIVATE AIRCRAFT_SOUND_DIR="${CMAKE_SOURCE_DIR}/aircraft/Sound")
