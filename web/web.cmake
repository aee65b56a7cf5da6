# The browser page: the console, the screens and the games built to
# WebAssembly with the page host, next to index.html and the page script.
# Only what the page needs is built here; the glyph tool runs natively.
find_program(GIZZARD_BUILD_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(GIZZARD_FONT Uni2-VGA8.psf.gz PATHS /usr/share/consolefonts
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Debian's emcc finds its node modules only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(MAKE_GLYPHS ${CMAKE_BINARY_DIR}/make_glyphs)
add_custom_command(
  OUTPUT ${MAKE_GLYPHS}
  COMMAND ${GIZZARD_BUILD_CXX} -std=c++20 -O2 ${CMAKE_SOURCE_DIR}/tools/make_glyphs.cpp -lz -o ${MAKE_GLYPHS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_glyphs.cpp
  COMMENT "Building the glyph tool for this machine")
set(GLYPHS_CPP ${CMAKE_BINARY_DIR}/generated/glyphs.cpp)
add_custom_command(
  OUTPUT ${GLYPHS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${MAKE_GLYPHS} ${GIZZARD_FONT} ${GLYPHS_CPP}
  DEPENDS ${MAKE_GLYPHS} ${GIZZARD_FONT}
  COMMENT "Taking code page 437 glyphs from ${GIZZARD_FONT}")

# The program throws to end itself, and every wait hands the browser back its thread.
add_compile_options(-fexceptions)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS console/*.cpp flow/*.cpp games/*.cpp)
add_library(gizzard_core STATIC ${CORE_SOURCES} ${GLYPHS_CPP})
target_include_directories(gizzard_core PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB REALTIME_SOURCES CONFIGURE_DEPENDS realtime/*.cpp)
add_library(gizzard_realtime STATIC ${REALTIME_SOURCES})
target_link_libraries(gizzard_realtime PUBLIC gizzard_core)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS web/*.cpp)
add_executable(gizzard-web ${WEB_SOURCES})
target_link_libraries(gizzard-web PRIVATE gizzard_realtime)
set_target_properties(gizzard-web PROPERTIES OUTPUT_NAME gizzard SUFFIX .js)
target_link_options(gizzard-web PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sINITIAL_MEMORY=16777216 -sEXPORTED_RUNTIME_METHODS=[]
  -sINCOMING_MODULE_JS_API=[print,printErr,onAbort]
  $<$<CONFIG:Release>:-O2>)

# The page itself, next to the script and the module it loads.
foreach(f index.html page.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
