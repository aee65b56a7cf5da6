# libFuzzer targets (clang only), built with -DGIZZARD_FUZZ=ON; fuzz/run.sh
# configures a build, builds them and runs each for a bounded time.
option(GIZZARD_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(GIZZARD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GIZZARD_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()

  # The fuzzers always run under the address and undefined-behaviour sanitizers,
  # and the code they reach is instrumented for coverage.
  set(GIZZARD_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  set(GIZZARD_FUZZ_IGNORE -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage.ignore)
  foreach(lib gizzard_core gizzard_headless)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    if(NOT GIZZARD_SANITIZE)
      target_compile_options(${lib} PUBLIC ${GIZZARD_FUZZ_SANITIZERS})
      target_link_options(${lib} PUBLIC -fsanitize=address,undefined)
    endif()
  endforeach()

  # The drawing calls and the tone scheduler keep their edge counters but not
  # the tracing of their comparisons, which costs a call per pixel or sample.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/console/draw.cpp ${CMAKE_SOURCE_DIR}/realtime/tone_scheduler.cpp PROPERTIES
                              COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)

  # The bench's step runs at every poll and drawing call of the program, and
  # the bench is polymorphic: its own code is spared the sanitizer's dynamic
  # type check at each use of its members. The program's code keeps it.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/headless/bench.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)

  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  set(GIZZARD_FUZZ_TARGETS "")
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${GIZZARD_FUZZ_SANITIZERS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE gizzard_headless)
    # The pieces beyond the headless library that need no window are built into their targets.
    foreach(dir realtime sdl runs)
      if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${name}.cpp)
        target_sources(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/${dir}/${name}.cpp)
        break()
      endif()
    endforeach()
    list(APPEND GIZZARD_FUZZ_TARGETS fuzz_${name})
  endforeach()
  # Everything instrumented for coverage takes the ignore list, and an edit of
  # the list rebuilds it.
  foreach(target gizzard_core gizzard_headless ${GIZZARD_FUZZ_TARGETS})
    target_compile_options(${target} PRIVATE ${GIZZARD_FUZZ_IGNORE})
    get_target_property(target_sources ${target} SOURCES)
    set_property(SOURCE ${target_sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                 ${CMAKE_SOURCE_DIR}/fuzz/coverage.ignore)
  endforeach()
  add_custom_target(fuzzers DEPENDS ${GIZZARD_FUZZ_TARGETS})

  add_test(NAME fuzz COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(fuzz PROPERTIES TIMEOUT 1800)
endif()
