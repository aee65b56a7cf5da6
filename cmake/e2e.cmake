# The window test: the real program in a real X window on a private X server of its own (tests/xvfb.sh).
# It skips itself (exit 77) with a message when Xvfb is not installed.
# Every window test has a server of its own; each counts as five of ctest's
# jobs, so that a few run side by side and their timings keep room.
add_test(NAME window_e2e COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh $<TARGET_FILE:gizzard>)
set_tests_properties(window_e2e PROPERTIES
  LABELS window
  TIMEOUT 240
  SKIP_RETURN_CODE 77
  PROCESSORS 5)

# The same with the window's surface backed by SDL's renderer, as on Wayland.
add_test(NAME window_e2e_renderer COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh $<TARGET_FILE:gizzard>)
set_tests_properties(window_e2e_renderer PROPERTIES
  LABELS window
  TIMEOUT 240
  SKIP_RETURN_CODE 77
  PROCESSORS 5
  ENVIRONMENT SDL_FRAMEBUFFER_ACCELERATION=1)

# The normal ending, fifteen times over: exit status 0 every time.
add_test(NAME window_endings COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --endings 15 $<TARGET_FILE:gizzard>)
set_tests_properties(window_endings PROPERTIES
  LABELS window
  TIMEOUT 300
  SKIP_RETURN_CODE 77
  PROCESSORS 5)

# The tunes and bells as the sound device plays them, one device buffer size
# (frames) per test, with SDL's disk driver at its own speed or, with a wait
# per buffer (ms), faster or slower than the wall clock; and through a
# PulseAudio server of the test's own.
set(GIZZARD_TUNE_TESTS
  2048 - "win loss farewell mute"
  512 - "win loss farewell"
  1024 19 "win loss farewell"    # the device 12 % fast
  4096 100 "win loss farewell")  # the device 15 % slow
while(GIZZARD_TUNE_TESTS)
  list(POP_FRONT GIZZARD_TUNE_TESTS frames delay scenes)
  separate_arguments(scenes)
  set(args --frames ${frames})
  if(NOT delay STREQUAL "-")
    list(APPEND args --delay ${delay})
  endif()
  add_test(NAME window_tunes_${frames} COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/tunes.sh ${args} $<TARGET_FILE:gizzard> ${scenes})
  set_tests_properties(window_tunes_${frames} PROPERTIES
    LABELS window TIMEOUT 180 SKIP_RETURN_CODE 77 PROCESSORS 5)
endwhile()
# Through PulseAudio, with the buffer the program chooses for it, the
# farewell comes first in one run, its bells the first sound of the run, and
# after the piano's tunes in the other. In the first the prompt stays silent
# until the sound device closes, and a wrong word opens it.
add_test(NAME window_tunes_pulse COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/tunes.sh --pulse $<TARGET_FILE:gizzard> farewell quiet)
add_test(NAME window_tunes_pulse_piano COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/tunes.sh --pulse $<TARGET_FILE:gizzard> win loss farewell)
set_tests_properties(window_tunes_pulse window_tunes_pulse_piano PROPERTIES
  LABELS window TIMEOUT 180 SKIP_RETURN_CODE 77 PROCESSORS 5)
