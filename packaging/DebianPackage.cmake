# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build tree,
# or scripts/package.sh, gives spotlark_<version>_amd64.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spotlark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Spotlark developers")
set(CPACK_PACKAGE_CONTACT "${SPOTLARK_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SPOTLARK_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the mouse pointer at a glance")
set(CPACK_PACKAGE_DESCRIPTION [=[
Spotlark helps you find your mouse pointer. When the
pointer starts moving after a rest, it shows an enlarged arrow exactly on
the pointer's tip, or a ring, crosshair ring or animated halo around the
real cursor, follows the pointer while it moves and shrinks away shortly
after it stops.

It also shows itself after the computer or its displays wake, once the
session is unlocked, and flashes on a global keyboard shortcut. Spotlark
lives in the tray. It runs on X11 desktops, and on the Wayland sessions of
KDE Plasma and GNOME through its plugin in the compositor.]=])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. Qt loads its X11 and Wayland platform plugins at run
# time, which no library dependency shows; its own translations (standard dialogs, the command
# line) are a recommendation.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

# Debian's layout: programs stripped, everything owned by root, directories 0755 whatever the
# umask of the machine that builds the package.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
