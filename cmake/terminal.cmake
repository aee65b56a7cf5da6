# The terminal host: the program in the terminal it was started in (--terminal).
file(GLOB TERMINAL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/terminal/*.cpp)
add_library(gizzard_terminal STATIC ${TERMINAL_SOURCES})
target_link_libraries(gizzard_terminal PUBLIC gizzard_sdl)
target_link_libraries(gizzard PRIVATE gizzard_terminal)
# The latency build has the window host's latency twin in place of gizzard_sdl.
if(TARGET gizzard-latency)
  target_sources(gizzard-latency PRIVATE ${TERMINAL_SOURCES})
endif()
if(BUILD_TESTING)
  target_link_libraries(gizzard_tests PRIVATE gizzard_terminal)
endif()
# The program in tmux panes of private tmux servers; skipped (77) without tmux.
if(BUILD_TESTING)
  find_program(GIZZARD_PYTHON python3 REQUIRED)
  foreach(scenario screens farewell sound endings stop resize redirect)
    add_test(NAME terminal_${scenario}
             COMMAND ${GIZZARD_PYTHON} ${CMAKE_SOURCE_DIR}/tests/e2e/terminal_test.py $<TARGET_FILE:gizzard> ${scenario})
    set_tests_properties(terminal_${scenario} PROPERTIES LABELS terminal TIMEOUT 120 SKIP_RETURN_CODE 77)
  endforeach()
endif()
# The title as a sixel picture in xterm (-ti vt340) on a private X server.
if(BUILD_TESTING)
  add_test(NAME terminal_sixel COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/terminal_sixel.sh $<TARGET_FILE:gizzard>)
  set_tests_properties(terminal_sixel PROPERTIES LABELS window TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
