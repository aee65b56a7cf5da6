# The hardening a Debian package expects, for every optimised native build that
# is neither a sanitizer nor a fuzz build: stack protector, fortified libc
# calls, format checks, full RELRO with immediate binding. Executables are PIE.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT GIZZARD_SANITIZE AND NOT GIZZARD_FUZZ AND NOT EMSCRIPTEN)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${optimised}:-fstack-protector-strong> $<${optimised}:-Wformat>
                      $<${optimised}:-Werror=format-security>)
  # a packager's own _FORTIFY_SOURCE must not clash with this one under -Werror
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options($<${optimised}:LINKER:-z,relro> $<${optimised}:LINKER:-z,now>)
  unset(optimised)
endif()
