# Included by tests/CMakeLists.txt for soak_tests. The tests run a short soak;
# the `soak` target a long one (PANEL_SOAK_LONG_UPDATES updates; seed
# PANEL_SOAK_LONG_SEED, 0 for a fresh one each run, printed at the start).
set(PANEL_SOAK_LONG_UPDATES 200000 CACHE STRING "Updates of the long monkey soak (the soak target)")
set(PANEL_SOAK_LONG_SEED 0 CACHE STRING "Seed of the long monkey soak; 0: a fresh one each run")
add_custom_target(soak
  COMMAND ${CMAKE_COMMAND} -E env ${PANEL_SANITIZE_ENV} PANEL_SOAK_UPDATES=${PANEL_SOAK_LONG_UPDATES}
          PANEL_SOAK_SEED=${PANEL_SOAK_LONG_SEED}
          $<TARGET_FILE:soak_tests> --gtest_color=no
  DEPENDS soak_tests
  USES_TERMINAL
  COMMENT "Monkey soak of the whole panel, ${PANEL_SOAK_LONG_UPDATES} updates")
