# Installing GIZZARD (program, desktop entry, icons, manual page), the Debian
# package, and the tests that check both.
include(GNUInstallDirs)

# Icons from the title page's logo, drawn by the program itself.
set(GIZZARD_ICON_SIZES 32 64 128 256)
set(GIZZARD_ICONS)
foreach(size ${GIZZARD_ICON_SIZES})
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(
    OUTPUT ${dir}/gizzard.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gizzard-render ${dir}/gizzard.png --crop 70,68,250,135 --size ${size} --shape
    DEPENDS gizzard-render
    COMMENT "Drawing the ${size}x${size} icon from the title logo"
    VERBATIM)
  list(APPEND GIZZARD_ICONS ${dir}/gizzard.png)
  install(FILES ${dir}/gizzard.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${GIZZARD_ICONS})

install(TARGETS gizzard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/gizzard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/gizzard.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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
include(CPack)

# Checks of the installed tree and of the package.
find_program(GIZZARD_BASH bash REQUIRED)
add_test(NAME install_tree
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
add_test(NAME install_deb
         COMMAND ${GIZZARD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/check_deb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree install_deb PROPERTIES LABELS install TIMEOUT 300)
