# The desktop window tests: the window created once, the screen saver, full
# screen with and without a window manager, the smallest size, the pointer,
# minimised, the cursor's blink, a huge window's memory, the screenshot key and the window
# options, on a private X server of its own.
# They use gizzard_xprobe from the hostile tests; each skips itself (exit 77)
# when Xvfb is not installed.
if(NOT TARGET gizzard_xprobe)
  return()
endif()

set(GIZZARD_DESKTOP_TESTS blink 60 start_once 45 screensaver 45 bare_fullscreen 60 screenshot 60 huge 120 window_manager 120 options 90)
while(GIZZARD_DESKTOP_TESTS)
  list(POP_FRONT GIZZARD_DESKTOP_TESTS scenario limit)
  add_test(NAME desktop_${scenario}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/desktop.sh ${scenario}
                   $<TARGET_FILE:gizzard> $<TARGET_FILE:gizzard_xprobe>)
  set_tests_properties(desktop_${scenario} PROPERTIES
    LABELS window
    TIMEOUT ${limit}
    SKIP_RETURN_CODE 77
    PROCESSORS 5)
endwhile()
