# The README pictures: `cmake --build BUILD --target pictures` draws them again
# into docs/pictures, and the pictures test fails when one no longer matches.
find_program(GIZZARD_BASH bash REQUIRED)
add_custom_target(pictures
  COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/docs/pictures.sh $<TARGET_FILE:gizzard-render> render
  DEPENDS gizzard-render
  COMMENT "Drawing the README pictures into docs/pictures"
  VERBATIM)
add_test(NAME pictures
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/docs/pictures.sh $<TARGET_FILE:gizzard-render> check)
set_tests_properties(pictures PROPERTIES LABELS docs TIMEOUT 300)
