# The Debian package, made by CPack from the install rules: the same tree
# as `cmake --install`. `make package` (scripts/package.sh) configures a
# build for it: prefix /usr, the program in /usr/games, Debian's compiler
# flags, no tests.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvanel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TORVANEL_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${TORVANEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVANEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player board game on a maze of turning hexagonal cells")
set(CPACK_PACKAGE_DESCRIPTION [=[
Torvanel is a board game for two players at one computer. Each side leads
two pawns across a board of 98 hexagonal cells whose edges are walls or
doors, and wins by placing both of them first on the start cells of the
other side.

Each turn a side has three actions: move a pawn through a door, or turn a
neighbouring cell by 60 degrees, which carries its doors along. Pellets
picked up on the board give extra actions or turn a cell several times for
the price of one action. Every action of the turn can be undone.

The game is in French.]=])

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_TORVANEL_PROGRAM "${CMAKE_INSTALL_BINDIR}/torvanel")
set(CPACK_TORVANEL_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake")
# Directories CPack creates itself, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# torvanel_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT TORVANEL_URL STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TORVANEL_URL}")
endif()
# The runtime dependencies as dpkg-shlibdeps finds them in the program and
# its modules (Qt Multimedia for the sounds' module among them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sounds are heard through the desktop's sound server; without one the
# game is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
