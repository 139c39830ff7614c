# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build tree,
# or scripts/package.sh, gives spotlark_<version>_amd64.deb.

include(DebianLayout.cmake)
set(CPACK_PACKAGE_NAME spotlark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
KDE Plasma and GNOME through its plugin in the compositor: GNOME Shell's
extension comes with this package, KWin's effect with spotlark-kwin-effect.]=])

set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Qt loads its X11 and Wayland platform plugins at run time, which no library dependency shows;
# its own translations (standard dialogs, the command line) are a recommendation.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Only a suggestion: the effect brings KWin along, which GNOME and X11 desktops do not want, and
# apt installs recommendations by default.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS spotlark-kwin-effect)

include(CPack)
