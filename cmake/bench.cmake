# The window benchmark's tools (built on demand by bench/window_bench.py) and
# the compile-time latency probe of the window host.
option(GIZZARD_LATENCY_PROBE "Window host reports key-to-frame latency on standard error (benchmark builds only)" OFF)
if(GIZZARD_LATENCY_PROBE)
  target_compile_definitions(gizzard_sdl PRIVATE GIZZARD_LATENCY_PROBE=1)
endif()

add_executable(gizzard-headless-tour EXCLUDE_FROM_ALL bench/headless_tour.cpp)
target_link_libraries(gizzard-headless-tour PRIVATE gizzard_headless)

add_executable(gizzard-empty-window EXCLUDE_FROM_ALL bench/empty_window.cpp)
target_link_libraries(gizzard-empty-window PRIVATE SDL2::SDL2)
