# `cpack -G DEB` in a build folder makes trapdoor_<version>_<arch>.deb from the
# install rules (cmake/install.cmake), all but the fonts component. Debian keeps
# games in /usr/games: scripts/package.sh configures with
# -DCMAKE_INSTALL_BINDIR=games, which the content's place relative to the
# program follows (../share/trapdoor/content either way).
set(CPACK_PACKAGE_NAME trapdoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Trapdoor Tournament developers")
set(CPACK_PACKAGE_CONTACT "The Trapdoor Tournament developers <maintainers@trapdoor-tournament.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://trapdoor-tournament.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "deduction game of yes/no questions and trapdoors")
set(CPACK_PACKAGE_DESCRIPTION
"Trapdoor Tournament is a single-player deduction game. You and an AI
challenger each look at a board of cartoon characters standing on trapdoors.
Yes/no questions and direct guesses make the characters that do not fit drop
through their traps, until one side names the other's secret character.

Win the rounds of a tournament map, collect coins, keys, gifts and
characters, and play in English, French, Spanish, German, Italian,
Portuguese or Russian, with the mouse, a touch screen or the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_strip.cmake)
# Only the game's component: the fonts come from Debian's font packages.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not seen by the library scan: the fonts it reads, and the OpenGL library the
# GL loader opens at run time (its drivers are recommended, as the desktop has them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "games")
    message(STATUS "The Debian package wants -DCMAKE_INSTALL_BINDIR=games (scripts/package.sh sets it)")
endif()
include(CPack)
