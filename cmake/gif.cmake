# Animated GIF pictures through giflib, in a library of their own: only the
# picture tool and the tests use them, and the window program keeps no link
# to giflib.
find_package(GIF 5 REQUIRED)
get_target_property(GIZZARD_IMAGE_SOURCES gizzard_image SOURCES)
list(FILTER GIZZARD_IMAGE_SOURCES EXCLUDE REGEX "/image/gif\\.cpp$")
set_property(TARGET gizzard_image PROPERTY SOURCES ${GIZZARD_IMAGE_SOURCES})
add_library(gizzard_gif STATIC ${CMAKE_SOURCE_DIR}/image/gif.cpp)
target_link_libraries(gizzard_gif PUBLIC gizzard_image GIF::GIF)
foreach(target gizzard-render gizzard_tests)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE gizzard_gif)
  endif()
endforeach()
