# Installing GIZZARD (program, desktop entry, icons, manual page), the Debian
# package, and the tests that check both.
include(GNUInstallDirs)

# The program goes where a Debian system keeps games (on its PATH: /usr/games,
# /usr/local/games); for a prefix such as ~/.local, choose bin.
set(GIZZARD_INSTALL_BINDIR games CACHE STRING "Where the program is installed, under the prefix")

# Icons from the title page's logo, drawn by the program itself: the whole
# word from 48 pixels up, its first letter below.
set(GIZZARD_LOGO 70,68,250,135)
set(GIZZARD_LOGO_FIRST_LETTER 70,68,95,135)
set(GIZZARD_ICON_SIZES 16 24 32 48 64 128 256)
set(GIZZARD_ICONS)
foreach(size ${GIZZARD_ICON_SIZES})
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  set(crop ${GIZZARD_LOGO})
  if(size LESS 48)
    set(crop ${GIZZARD_LOGO_FIRST_LETTER})
  endif()
  add_custom_command(
    OUTPUT ${dir}/gizzard.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gizzard-render ${dir}/gizzard.png --crop ${crop} --size ${size} --shape --icon
    DEPENDS gizzard-render
    COMMENT "Drawing the ${size}x${size} icon from the title logo"
    VERBATIM)
  list(APPEND GIZZARD_ICONS ${dir}/gizzard.png)
  install(FILES ${dir}/gizzard.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${GIZZARD_ICONS})

# The window's own icon, compiled into the program.
set(GIZZARD_WINDOW_ICON ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(
  OUTPUT ${GIZZARD_WINDOW_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gizzard-render ${GIZZARD_WINDOW_ICON} --crop ${GIZZARD_LOGO} --size 64 --shape --icon
          --source window_icon
  DEPENDS gizzard-render
  COMMENT "Drawing the window icon from the title logo"
  VERBATIM)
target_sources(gizzard_sdl PRIVATE ${GIZZARD_WINDOW_ICON})

# The manual page and the changelog, compressed as Debian wants them.
find_program(GIZZARD_GZIP gzip REQUIRED)
set(GIZZARD_DOCS)
foreach(doc packaging/gizzard.6 packaging/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/doc/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${GIZZARD_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/${doc} > ${CMAKE_BINARY_DIR}/doc/${name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${doc}
    COMMENT "Compressing ${name}")
  list(APPEND GIZZARD_DOCS ${CMAKE_BINARY_DIR}/doc/${name}.gz)
endforeach()
add_custom_target(docs ALL DEPENDS ${GIZZARD_DOCS})

# The changelog's latest entry is this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog GIZZARD_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT GIZZARD_CHANGELOG_TOP MATCHES "^gizzard \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${GIZZARD_CHANGELOG_TOP}\", not version ${PROJECT_VERSION}")
endif()

install(TARGETS gizzard RUNTIME DESTINATION ${GIZZARD_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/gizzard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/doc/gizzard.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build directory, after a build.
# Installing and packaging take what has been built and build nothing
# themselves, so a package never waits for (or fails on) the test binary.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gizzard)
set(CPACK_PACKAGE_VENDOR GoofyBytes)
set(CPACK_PACKAGE_CONTACT "GoofyBytes <gizzard@goofybytes.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "joke program with five tiny games and a farewell that wants cheese")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "GIZZARD shows a title page with a drawn logo, a main menu with seven\n"
    "names for quitting, an angry trapezoid and five tiny games, in a window\n"
    "that behaves like an old PC console. Leaving takes the word cheese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY gizzard)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Looked up at run time, for leaving the cursor's blink to the X server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxcb-sync1")
include(CPack)

# Checks of the installed tree and of the package.
if(NOT BUILD_TESTING)
  return()
endif()
find_program(GIZZARD_BASH bash REQUIRED)
add_test(NAME install_tree
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
add_test(NAME install_deb
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/check_deb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree install_deb PROPERTIES LABELS install TIMEOUT 300)
