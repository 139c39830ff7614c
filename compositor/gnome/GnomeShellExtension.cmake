# add_gnome_shell_extension(<target> UUID <uuid> NAME <name> DESCRIPTION <text>
#     ENTRY_CLASS <class> GI_NAMESPACES <namespace>... SOURCES <file>...)
# Generates the extension in both forms from one set of sources, with Spotlark's bus name and
# version filled in and the GObject introspection namespaces its sources use imported:
# <binary dir>/imports/<uuid>/ for GNOME Shell 43 and 44, <binary dir>/modules/<uuid>/ for 45
# and later. The shell versions each form lists are SPOTLARK_GNOME_IMPORTS_SHELL_VERSIONS and
# SPOTLARK_GNOME_MODULES_SHELL_VERSIONS.
function(add_gnome_shell_extension target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "UUID;NAME;DESCRIPTION;ENTRY_CLASS"
        "GI_NAMESPACES;SOURCES")
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(recipe ${CMAKE_CURRENT_BINARY_DIR}/${target}.recipe.cmake)
    file(CONFIGURE OUTPUT ${recipe} CONTENT [=[
set(UUID "@ARG_UUID@")
set(NAME "@ARG_NAME@")
set(DESCRIPTION "@ARG_DESCRIPTION@")
set(ENTRY_CLASS "@ARG_ENTRY_CLASS@")
set(SOURCES "@ARG_SOURCES@")
set(GI_NAMESPACES "@ARG_GI_NAMESPACES@")
set(SPOTLARK_APP_ID "@SPOTLARK_APP_ID@")
set(PROJECT_VERSION "@PROJECT_VERSION@")
set(IMPORTS_SHELL_VERSIONS "@SPOTLARK_GNOME_IMPORTS_SHELL_VERSIONS@")
set(MODULES_SHELL_VERSIONS "@SPOTLARK_GNOME_MODULES_SHELL_VERSIONS@")
]=] @ONLY)
    set(generator ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GenerateShellExtension.cmake)
    file(GLOB forms ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/forms/*)
    set(outputs "")
    foreach(form imports modules)
        set(dir ${CMAKE_CURRENT_BINARY_DIR}/${form}/${ARG_UUID})
        add_custom_command(OUTPUT ${dir}/extension.js ${dir}/metadata.json
            COMMAND ${CMAKE_COMMAND} -DRECIPE=${recipe} -DFORM=${form} -DOUTPUT_DIR=${dir}
                -P ${generator}
            DEPENDS ${ARG_SOURCES} ${forms} ${recipe} ${generator}
            COMMENT "Generating the GNOME Shell extension ${ARG_UUID} (${form})"
            VERBATIM)
        list(APPEND outputs ${dir}/extension.js ${dir}/metadata.json)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
