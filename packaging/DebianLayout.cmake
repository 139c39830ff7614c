# What Spotlark's Debian packages have in common: the program's (packaging/DebianPackage.cmake)
# and its KWin effect's (compositor/kwin/DebianPackage.cmake), which is made from a build of its
# own. Both are binary packages of one source, spotlark, as Debian would build them.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "The Spotlark developers")
set(CPACK_PACKAGE_CONTACT "${SPOTLARK_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SPOTLARK_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SOURCE spotlark)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps, with the versions their symbols need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian's layout: programs stripped, everything owned by root, directories 0755 whatever the
# umask of the machine that builds the package.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
