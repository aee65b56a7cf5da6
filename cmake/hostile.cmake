# The hostile-environment window tests: the real program in a real X window
# on a private X server of its own, with a key flood, desktop events, the window closed and the
# process signalled at awkward moments, and no sound device. Each skips itself
# (exit 77) when Xvfb is not installed. They drive the window with
# gizzard_xprobe (bench/probe.cpp), which needs Xlib and the XTEST library.
if(NOT BUILD_TESTING)
  return()
endif()
find_package(X11)
find_library(GIZZARD_XTST_LIBRARY NAMES Xtst libXtst.so.6)
if(NOT X11_FOUND OR NOT GIZZARD_XTST_LIBRARY OR NOT X11_Xss_FOUND OR NOT X11_Xfixes_FOUND)
  message(STATUS "hostile window tests left out: Xlib, libXtst, libXss or libXfixes not found")
  return()
endif()

add_executable(gizzard_xprobe bench/probe.cpp)
target_link_libraries(gizzard_xprobe PRIVATE X11::X11 X11::Xss X11::Xfixes ${GIZZARD_XTST_LIBRARY})

# Scenario and its time limit in seconds.
set(GIZZARD_HOSTILE_TESTS flood 60 desktop 60 close 45 signals 45 no_audio 45 held_key 90 full_queue 60 closed_streams 60)
while(GIZZARD_HOSTILE_TESTS)
  list(POP_FRONT GIZZARD_HOSTILE_TESTS scenario limit)
  add_test(NAME hostile_${scenario}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/hostile/run.sh ${scenario}
                   $<TARGET_FILE:gizzard> $<TARGET_FILE:gizzard_xprobe>)
  set_tests_properties(hostile_${scenario} PROPERTIES
    LABELS window
    TIMEOUT ${limit}
    SKIP_RETURN_CODE 77
    PROCESSORS 5)
endwhile()
