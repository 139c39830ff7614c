# Builds Spotlark's KWin effect beside Spotlark when KWin's development files are installed.
# It is a project of its own (KWin 5 effects are Qt 5 plugins), built from here; its build folder
# makes its own Debian package.
# Sets SPOTLARK_KWIN_EFFECT_DIR to the folder the effect (and, with tests, the probe and the unit
# test) is built in.
find_path(SPOTLARK_KWIN_CONFIG_DIR NAMES KWinConfig.cmake KWinEffectsConfig.cmake
          PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/KWin
                        lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/KWinEffects lib/cmake/KWin)
if(NOT SPOTLARK_KWIN_CONFIG_DIR)
    message(STATUS "No KWin effect: KWin's development files (kwin-dev) are not installed")
    set(SPOTLARK_KWIN_EFFECT_DIR "")
    # nor an earlier configuration's effect package for scripts/package.sh to make
    file(REMOVE ${CMAKE_BINARY_DIR}/compositor/kwin/CPackConfig.cmake)
    return()
endif()

include(ExternalProject)
set(SPOTLARK_KWIN_EFFECT_DIR ${CMAKE_BINARY_DIR}/compositor/kwin)
set(kwin_effect_options
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DSPOTLARK_APP_ID=${SPOTLARK_APP_ID}
    -DSPOTLARK_VERSION=${PROJECT_VERSION}
    -DSPOTLARK_KWIN_TESTS=${BUILD_TESTING})
foreach(launcher CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER)
    if(DEFINED ENV{${launcher}})
        list(APPEND kwin_effect_options -D${launcher}=$ENV{${launcher}})
    elseif(${launcher})
        list(APPEND kwin_effect_options -D${launcher}=${${launcher}})
    endif()
endforeach()
ExternalProject_Add(spotlark_kwin_effect
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${SPOTLARK_KWIN_EFFECT_DIR}
    CMAKE_ARGS ${kwin_effect_options}
    # for the effect's Debian package (compositor/kwin/DebianPackage.cmake)
    CMAKE_CACHE_ARGS -DSPOTLARK_MAINTAINER:STRING=${SPOTLARK_MAINTAINER}
                     -DSPOTLARK_HOMEPAGE_URL:STRING=${SPOTLARK_HOMEPAGE_URL}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
