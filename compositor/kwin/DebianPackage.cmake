# The effect's Debian package, spotlark-kwin-effect_<version>_<architecture>.deb, beside
# Spotlark's own: `cpack` in the effect's build folder, or scripts/package.sh, makes it. It is
# a package of its own because the effect links KWin's libraries, which Spotlark on GNOME or
# X11 must not pull in.
#
# Made only within Spotlark's build (which gives the version and the maintainer) and against a
# KWin from Debian's packages: the effect runs only in the KWin release it was built for, so the
# package depends on exactly that release, which only dpkg can name.

set(SPOTLARK_MAINTAINER "" CACHE STRING "Maintainer of the Debian package, name and address")
set(SPOTLARK_HOMEPAGE_URL "" CACHE STRING "Spotlark's home page")

# A configuration that makes no package must not leave an earlier one's for cpack to find.
function(spotlark_no_debian_package reason)
    message(STATUS "No Debian package for the KWin effect: ${reason}")
    file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
endfunction()

if(NOT SPOTLARK_VERSION OR NOT SPOTLARK_MAINTAINER)
    spotlark_no_debian_package(
        "it is made in Spotlark's build, which gives its version and maintainer")
    return()
endif()
find_program(SPOTLARK_DPKG_QUERY dpkg-query)
if(DEFINED KWin_CONFIG)
    set(kwin_config ${KWin_CONFIG})
else()
    set(kwin_config ${KWinEffects_CONFIG})
endif()
file(REAL_PATH ${kwin_config} kwin_config)
set(kwin_package "")
if(SPOTLARK_DPKG_QUERY)
    execute_process(COMMAND ${SPOTLARK_DPKG_QUERY} --search ${kwin_config}
                    OUTPUT_VARIABLE kwin_package ERROR_QUIET)
    # "kwin-dev: /usr/lib/…", or "kwin-dev:amd64: …"
    string(REGEX MATCH "^[^ ,:]+(:[^ ,:]+)?" kwin_package "${kwin_package}")
endif()
if(NOT kwin_package)
    spotlark_no_debian_package("${kwin_config} is not from a Debian package")
    return()
endif()
execute_process(COMMAND ${SPOTLARK_DPKG_QUERY} --show --showformat=\${Version} ${kwin_package}
                OUTPUT_VARIABLE kwin_package_version COMMAND_ERROR_IS_FATAL ANY)
# The KWin release with its epoch, without the Debian revision: Debian's own rebuilds and fixes
# of that release keep the effect's ABI, the next release does not.
string(REGEX REPLACE "-[^-]*$" "" kwin_release "${kwin_package_version}")

set(CPACK_PACKAGE_NAME spotlark-kwin-effect)
set(CPACK_PACKAGE_VERSION ${SPOTLARK_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KWin effect for Spotlark on Plasma's Wayland session")
set(CPACK_PACKAGE_DESCRIPTION "\
Spotlark helps you find your mouse pointer. On the Wayland session of KDE
Plasma only KWin can draw at the pointer and hide the cursor; this effect
does it for Spotlark. Spotlark loads the effect when it starts and unloads
it when it quits: there is nothing to turn on.

A KWin effect runs only in the KWin release it was built for. This one is
for KWin ${SPOTLARK_KWIN_VERSION}.")
set(CPACK_DEBIAN_PACKAGE_SECTION kde)
# KWin's Wayland compositor, which runs the effect, depends on KWin's libraries of its own exact
# version. "+1~" sorts after every Debian revision of the release and before the next release.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "spotlark (= ${SPOTLARK_VERSION}), \
kwin-wayland (>= ${kwin_release}), kwin-wayland (<< ${kwin_release}+1~)")
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/DebianLayout.cmake)
include(CPack)

# Debian's documentation folder of the package is the main package's, with its copyright and
# changelog: both packages come from one source, and this one depends on that exact version.
file(CREATE_LINK spotlark ${CMAKE_CURRENT_BINARY_DIR}/doc-folder SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc-folder DESTINATION share/doc
        RENAME spotlark-kwin-effect)
message(STATUS "Debian package of the effect: spotlark-kwin-effect, for ${kwin_package} "
               "${kwin_package_version}")
