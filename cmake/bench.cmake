# The window benchmark's tools (built on demand by bench/window_bench.py), and
# the window host with the real-time loop's latency probe compiled in: the
# program as gizzard-latency, from this build's console and image libraries.
option(GIZZARD_LATENCY_PROBE "Window host reports key-to-frame latency on standard error (benchmark builds only)" OFF)
if(GIZZARD_LATENCY_PROBE)
  target_compile_definitions(gizzard_realtime PUBLIC GIZZARD_LATENCY_PROBE=1)
endif()

add_executable(gizzard-headless-tour EXCLUDE_FROM_ALL bench/headless_tour.cpp)
target_link_libraries(gizzard-headless-tour PRIVATE gizzard_headless)

add_executable(gizzard-empty-window EXCLUDE_FROM_ALL bench/empty_window.cpp)
target_link_libraries(gizzard-empty-window PRIVATE SDL2::SDL2)
find_package(X11)
if(X11_FOUND)  # the blinking floor puts its cell through Xlib
  target_link_libraries(gizzard-empty-window PRIVATE X11::X11)
  target_compile_definitions(gizzard-empty-window PRIVATE GIZZARD_FLOOR_BLINK=1)
endif()

add_library(gizzard_realtime_latency STATIC EXCLUDE_FROM_ALL $<TARGET_PROPERTY:gizzard_realtime,SOURCES>)
target_link_libraries(gizzard_realtime_latency PUBLIC gizzard_core)
target_compile_definitions(gizzard_realtime_latency PUBLIC GIZZARD_LATENCY_PROBE=1)
add_library(gizzard_sdl_latency STATIC EXCLUDE_FROM_ALL $<TARGET_PROPERTY:gizzard_sdl,SOURCES>)
target_link_libraries(gizzard_sdl_latency PUBLIC gizzard_realtime_latency gizzard_image SDL2::SDL2)
add_executable(gizzard-latency EXCLUDE_FROM_ALL main.cpp)
target_link_libraries(gizzard-latency PRIVATE gizzard_sdl_latency)
target_compile_definitions(gizzard-latency PRIVATE GIZZARD_VERSION="${PROJECT_VERSION}")
# The run files' code (runs/) drives the loop too: it goes in built on the
# probe's loop, ahead of the plain one, so that the program has one loop.
file(GLOB RUNS_LATENCY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runs/*.cpp)
if(RUNS_LATENCY_SOURCES)
  add_library(gizzard_runs_latency STATIC EXCLUDE_FROM_ALL ${RUNS_LATENCY_SOURCES})
  target_link_libraries(gizzard_runs_latency PUBLIC gizzard_headless gizzard_realtime_latency)
  target_link_libraries(gizzard-latency PRIVATE gizzard_runs_latency)
endif()
