# The Debian package: `cpack -G DEB` in a build folder configured with the /usr prefix (see the
# README). The dependencies are computed from the shared libraries the program and the module
# link (dpkg-shlibdeps), not listed by hand.

set(VORLEN_PACKAGE_MAINTAINER "The vorlen-default-apps developers <maintainers@vorlen.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlen-default-apps)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vorlen-default-apps developers")
set(CPACK_PACKAGE_CONTACT "${VORLEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLEN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORLEN_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The outside programs a choice is carried to the desktop with, each skipped when missing; and
# the plugin that draws the window's title bar and close button on a Wayland compositor that
# leaves decorations to the window (without it the window has neither there).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"pick and switch the default applications of a Linux desktop
vorlen-default-apps chooses the programs a desktop opens in eleven categories
(terminal, file manager, text editor, terminal editor, browser, image viewer,
PDF viewer, video player, audio player, archive manager and launcher), writes
the MIME associations of mimeapps.list, sets the default web browser and asks
a Hyprland compositor to reload. It has a command line and a graphical
selector window, in English and Brazilian Portuguese.")

include(CPack)
