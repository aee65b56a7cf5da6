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

# The page's program never unwinds (its end stops where it stands) and never
# exits, so it is built without exceptions, type information or static
# destructors, across all its sources at once. It is downloaded, and its first
# steps run before the title shows, much of that time in the browser's
# compiler of each function's first call: compiled for speed, with inlining
# held to small functions and no loop unrolled, the title's first steps take
# about half as long as compiled for size, for 1.6 kB more.
set(PAGE_OPT -O2 -fno-unroll-loops -mllvm -inline-threshold=40 -flto)
add_compile_options(-fno-rtti -fno-c++-static-destructors "$<$<CONFIG:Release>:${PAGE_OPT}>")

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS console/*.cpp flow/*.cpp games/*.cpp)
add_library(gizzard_core STATIC ${CORE_SOURCES} ${GLYPHS_CPP})
target_include_directories(gizzard_core PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB REALTIME_SOURCES CONFIGURE_DEPENDS realtime/*.cpp)
add_library(gizzard_realtime STATIC ${REALTIME_SOURCES})
target_link_libraries(gizzard_realtime PUBLIC gizzard_core)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS web/*.cpp)
add_executable(gizzard-web ${WEB_SOURCES})
# The run file and its screen check, for the run a link carries.
target_sources(gizzard-web PRIVATE ${CMAKE_SOURCE_DIR}/runs/run_file.cpp ${CMAKE_SOURCE_DIR}/runs/screen_check.cpp
                                   ${CMAKE_SOURCE_DIR}/headless/key_script.cpp)
target_link_libraries(gizzard-web PRIVATE gizzard_realtime)
set_target_properties(gizzard-web PROPERTIES OUTPUT_NAME gizzard SUFFIX .js)
# The functions that never reach the page's wait (web/asyncify_remove.txt) are
# left plain: only the others are made able to unwind and resume. Numbers are
# read by web/read_number.cpp rather than the C library's larger strtod.
target_link_options(gizzard-web PRIVATE
  -Wl,--wrap=strtod -sASYNCIFY -sASYNCIFY_REMOVE=@${CMAKE_SOURCE_DIR}/web/asyncify_remove.txt -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sINITIAL_MEMORY=16777216 -sEXPORTED_RUNTIME_METHODS=[]
  -sINCOMING_MODULE_JS_API=[print,printErr,onAbort,instantiateWasm]
  --extern-pre-js=${CMAKE_SOURCE_DIR}/web/eager.js
  $<$<CONFIG:Release>:-Oz -flto -Wl,-mllvm,-inline-threshold=40 -sMALLOC=emmalloc>)
set_property(TARGET gizzard-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/asyncify_remove.txt
                                                      ${CMAKE_SOURCE_DIR}/web/eager.js)

# The page itself, next to the script and the module it loads.
set(PAGE_FILES manifest.webmanifest)
foreach(f ${PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
# Its style sheet and its scripts, in the order they run, are written into
# index.html: the page starts from one file, with no request more to wait for.
set(PAGE_SCRIPTS page.js layout.js keys.js typing.js reader.js save.js run_link.js)
list(TRANSFORM PAGE_SCRIPTS PREPEND ${CMAKE_SOURCE_DIR}/web/)

# Its icons and code page table, made by a tool built for this machine from
# the program's own sources (one compile per source, so they run in parallel).
set(PAGE_TOOL_SOURCES web/tools/make_page_files.cpp image/icon.cpp realtime/cp437.cpp)
file(GLOB PAGE_TOOL_CORE RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS console/*.cpp flow/*.cpp games/*.cpp)
set(PAGE_TOOL_OBJECTS)
set(PAGE_TOOL_FLAGS -std=c++20 -O1 -Wall -Wextra)
if(GIZZARD_WERROR)
  list(APPEND PAGE_TOOL_FLAGS -Werror)
endif()
foreach(src ${PAGE_TOOL_SOURCES} ${PAGE_TOOL_CORE} ${GLYPHS_CPP})
  string(MAKE_C_IDENTIFIER ${src} name)
  set(obj ${CMAKE_BINARY_DIR}/page_tool/${name}.o)
  get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page_tool
    COMMAND ${GIZZARD_BUILD_CXX} ${PAGE_TOOL_FLAGS} -I${CMAKE_SOURCE_DIR} -MD -MF ${obj}.d -c ${path} -o ${obj}
    DEPENDS ${path}
    DEPFILE ${obj}.d
    COMMENT "Compiling ${src} for the page's build tool"
    VERBATIM)
  list(APPEND PAGE_TOOL_OBJECTS ${obj})
endforeach()
set(MAKE_PAGE_FILES ${CMAKE_BINARY_DIR}/page_tool/make_page_files)
add_custom_command(
  OUTPUT ${MAKE_PAGE_FILES}
  COMMAND ${GIZZARD_BUILD_CXX} ${PAGE_TOOL_OBJECTS} -lz -o ${MAKE_PAGE_FILES}
  DEPENDS ${PAGE_TOOL_OBJECTS}
  COMMENT "Linking the page's build tool"
  VERBATIM)
set(PAGE_MADE icon-192.png icon-512.png icon-maskable-512.png icon-180.png)
list(TRANSFORM PAGE_MADE PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE PAGE_MADE_PATHS)
set(CODE_PAGE_JS ${CMAKE_BINARY_DIR}/code_page.js)
add_custom_command(
  OUTPUT ${PAGE_MADE_PATHS} ${CODE_PAGE_JS}
  COMMAND ${MAKE_PAGE_FILES} ${CMAKE_BINARY_DIR}
  DEPENDS ${MAKE_PAGE_FILES}
  COMMENT "Drawing the page's icons from the title logo"
  VERBATIM)

set(PAGE_HTML ${CMAKE_BINARY_DIR}/index.html)
add_custom_command(
  OUTPUT ${PAGE_HTML}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/web/index.html -DCSS=${CMAKE_SOURCE_DIR}/web/page.css
          "-DSCRIPTS=${CODE_PAGE_JS};${PAGE_SCRIPTS}" -DOUT=${PAGE_HTML} -P ${CMAKE_SOURCE_DIR}/web/inline.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.css ${CODE_PAGE_JS} ${PAGE_SCRIPTS}
          ${CMAKE_SOURCE_DIR}/web/inline.cmake
  COMMENT "Writing the page's style sheet and scripts into index.html"
  VERBATIM)

# The service worker caches every file of the page under a name stamped with
# their hash: a new build is a new cache.
set(PAGE_CACHED index.html ${PAGE_FILES} ${PAGE_MADE} gizzard.js gizzard.wasm)
list(TRANSFORM PAGE_FILES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE PAGE_FILE_PATHS)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} "-DFILES=${PAGE_CACHED}"
          -DIN=${CMAKE_SOURCE_DIR}/web/sw.js -DOUT=${CMAKE_BINARY_DIR}/sw.js -P ${CMAKE_SOURCE_DIR}/web/stamp.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/stamp.cmake ${PAGE_FILE_PATHS} ${PAGE_MADE_PATHS}
          ${PAGE_HTML}
          gizzard-web $<TARGET_FILE:gizzard-web>
  COMMENT "Stamping the service worker with this build's hash"
  VERBATIM)
add_custom_target(page_files ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
