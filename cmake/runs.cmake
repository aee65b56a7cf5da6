# Run files: the format (text in, text out, for every host), the screen check,
# the files on disk, and recording and replaying in a real-time host.
file(GLOB RUNS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runs/*.cpp)
add_library(gizzard_runs STATIC ${RUNS_SOURCES})
# The key-script notation comes from the headless library; a program takes
# only the parts of these libraries it uses.
target_link_libraries(gizzard_runs PUBLIC gizzard_headless gizzard_realtime)
foreach(target gizzard gizzard-render gizzard-latency gizzard_tests)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE gizzard_runs)
  endif()
endforeach()

if(BUILD_TESTING)
  find_program(GIZZARD_BASH bash REQUIRED)
  # Bad run files and records on the program's command line, with no display.
  add_test(NAME run_files COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/cli/check_runs.sh $<TARGET_FILE:gizzard>)
  # The picture tool's command line, its replays and animations.
  add_test(NAME render_command_line
           COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/cli/check_render.sh $<TARGET_FILE:gizzard-render>)
  set_tests_properties(run_files render_command_line PROPERTIES TIMEOUT 120)
  # A tour of every screen recorded in a real X window, replayed headless and
  # in the window; a key taking over a replay. Skips itself (77) without Xvfb.
  find_program(GIZZARD_PYTHON python3 REQUIRED)
  add_test(NAME window_runs COMMAND ${GIZZARD_PYTHON} ${CMAKE_SOURCE_DIR}/tests/e2e/run_tour.py
                                    $<TARGET_FILE:gizzard> $<TARGET_FILE:gizzard-render>)
  set_tests_properties(window_runs PROPERTIES LABELS window TIMEOUT 420 SKIP_RETURN_CODE 77 PROCESSORS 5)
endif()
