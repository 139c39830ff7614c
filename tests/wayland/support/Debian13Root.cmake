# Tests run inside the Debian 13 root that scripts/debian13-root.sh makes (or reuses), against its
# KWin 6, GNOME Shell 48 and Qt, with what they need built there into SPOTLARK_DEBIAN13_BUILD. The
# build tree is bound into the root at the same path. Everything here skips (77) where this
# machine cannot make or enter the root. Each folder of tests that uses it includes it.

# Folders' variables are their own: these are set for each one.
set(SPOTLARK_DEBIAN13_ROOT_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/debian13-root.sh)
set(SPOTLARK_DEBIAN13_BUILD ${PROJECT_BINARY_DIR}/debian13)
set(SPOTLARK_DEBIAN13_PROGRAM ${SPOTLARK_DEBIAN13_BUILD}/app/spotlark)
include_guard(GLOBAL)

# add_debian13_build(NAME FIXTURE TARGET...): the test NAME, set-up of FIXTURE, builds the
# TARGETs in the root (making the root first where it is missing, which takes minutes). The
# builds share one build folder, so they never run at the same time.
function(add_debian13_build name fixture)
    add_test(NAME ${name}
        COMMAND ${SPOTLARK_DEBIAN13_ROOT_SCRIPT} run --bind ${PROJECT_BINARY_DIR}
                sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian13_build.sh ${SPOTLARK_DEBIAN13_BUILD}
                ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 3600 SKIP_RETURN_CODE 77
        FIXTURES_SETUP ${fixture} RESOURCE_LOCK debian13_root)
endfunction()

# add_debian13_test(NAME [TIMEOUT SECONDS] [FIXTURES FIXTURE...] [ENVIRONMENT VAR=VALUE...]
#                   COMMAND COMMAND [ARG]...): the test NAME running COMMAND in the root, with
# the environment given (the root starts its commands with an empty one).
function(add_debian13_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "FIXTURES;ENVIRONMENT;COMMAND")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    add_test(NAME ${name}
        COMMAND ${SPOTLARK_DEBIAN13_ROOT_SCRIPT} run --bind ${PROJECT_BINARY_DIR} --
                /usr/bin/env ${arg_ENVIRONMENT} ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} SKIP_RETURN_CODE 77)
    if(arg_FIXTURES)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
    endif()
endfunction()

# The real program, built against the root's Qt for the tests that run it there. Building it
# builds its translation catalogues too; the root's packages provide Qt's Wayland plugin.
add_debian13_build(wayland_debian13_program_build debian13_program spotlark)
