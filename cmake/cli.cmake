# The command line: help, version and wrong options, with no display.
find_program(GIZZARD_BASH bash REQUIRED)
add_test(NAME command_line
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/cli/check_cli.sh $<TARGET_FILE:gizzard>)
set_tests_properties(command_line PROPERTIES TIMEOUT 120)
