# The window test: the real program in a real X window under xvfb-run.
# It skips itself (exit 77) with a message when xvfb-run is not installed.
add_test(NAME window_e2e COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh $<TARGET_FILE:gizzard>)
set_tests_properties(window_e2e PROPERTIES
  LABELS window
  TIMEOUT 240
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK x_display)

# The same with the window's surface backed by SDL's renderer, as on Wayland.
add_test(NAME window_e2e_renderer COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh $<TARGET_FILE:gizzard>)
set_tests_properties(window_e2e_renderer PROPERTIES
  LABELS window
  TIMEOUT 240
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK x_display
  ENVIRONMENT SDL_FRAMEBUFFER_ACCELERATION=1)
