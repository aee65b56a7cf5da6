# The page tests: the web page (built by ./dev.sh web into GIZZARD_WEB_DIR) in
# headless Chromium, its pictures checked against this build's gizzard-render.
# Each skips itself (exit 77) when the page or Chromium is missing, unless
# GIZZARD_WEB_REQUIRED is on (./dev.sh test), when that is a failure.
set(GIZZARD_WEB_DIR ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "Where the built web page is")
option(GIZZARD_WEB_REQUIRED "The page test fails, rather than skips, without the page or Chromium" OFF)
find_program(GIZZARD_PYTHON python3 REQUIRED)
set(GIZZARD_WEB_TEST_ARGS ${GIZZARD_WEB_DIR} $<TARGET_FILE:gizzard-render>)
if(GIZZARD_WEB_REQUIRED)
  list(APPEND GIZZARD_WEB_TEST_ARGS --required)
endif()
# page: keys, pictures and sound; phone: touch keys and typing; offline: the
# service worker; reader: the text for assistive technology and saving;
# run_link: a run shared in the page's link.
foreach(name page phone offline reader run_link)
  add_test(NAME web_${name}
           COMMAND ${GIZZARD_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/${name}_test.py ${GIZZARD_WEB_TEST_ARGS})
  set_tests_properties(web_${name} PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()

# sound: the page heard through a private PulseAudio server, in a Chromium
# with a window on a private X server (skipped without Xvfb or PulseAudio).
# It runs alone: with every CPU busy, the browser's own audio thread can fall
# behind its sound server, which no page can help.
set(GIZZARD_SOUND_TEST_ARGS ${GIZZARD_WEB_DIR})
if(GIZZARD_WEB_REQUIRED)
  list(APPEND GIZZARD_SOUND_TEST_ARGS --required)
endif()
add_test(NAME web_sound COMMAND ${GIZZARD_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/sound_test.py ${GIZZARD_SOUND_TEST_ARGS})
set_tests_properties(web_sound PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)

# The page host's speaker timeline and number reader have no browser in
# them: their unit tests run natively.
if(TARGET gizzard_tests)
  target_sources(gizzard_tests PRIVATE ${CMAKE_SOURCE_DIR}/web/tone_timeline.cpp ${CMAKE_SOURCE_DIR}/web/read_number.cpp)
endif()
