# The test of the program fuzzer's seeds reads them from the source tree.
if(TARGET gizzard_tests)
  target_compile_definitions(gizzard_tests PRIVATE GIZZARD_PROGRAM_SEEDS="${CMAKE_SOURCE_DIR}/fuzz/corpus/program")
endif()
