# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Prints what the presets say, one preset a line, fields separated by "|"
# ("-" where a preset sets none):
#   configure|NAME|TOOLCHAIN FILE'S NAME|MODEFLAG_TARGET|MODEFLAG_CONTRACT_FPU|MODEFLAG_BOOT_RELEASES|MODEFLAG_TARGET_RELEASE
#     (the configure presets that name a toolchain file or a row of the
#     table of targets)
#   build|NAME|CONFIGURE PRESET
#   test|NAME|CONFIGURE PRESET|LABEL INCLUDED|LABEL EXCLUDED
#   workflow|NAME|KIND:NAME of each step, separated by blanks
# The presets file is read with string(JSON), which came in CMake 3.19.
#
#   cmake -DPRESETS=CMakePresets.json -P presets.cmake

file(READ "${PRESETS}" json)
# field(OUT_VAR PATH...): the string at PATH in the presets, "-" if none.
function(field out_var)
    string(JSON value ERROR_VARIABLE missing GET "${json}" ${ARGN})
    if(missing OR value STREQUAL "")
        set(value "-")
    endif()
    string(REPLACE ";" " " value "${value}")
    set(${out_var} "${value}" PARENT_SCOPE)
endfunction()
# each(KIND OUT_VAR): the indexes of the presets of KIND (empty: none).
function(each kind out_var)
    string(JSON count ERROR_VARIABLE missing LENGTH "${json}" ${kind})
    set(indexes "")
    if(NOT missing AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            list(APPEND indexes ${i})
        endforeach()
    endif()
    set(${out_var} ${indexes} PARENT_SCOPE)
endfunction()

each(configurePresets indexes)
foreach(i IN LISTS indexes)
    field(name configurePresets ${i} name)
    field(toolchain configurePresets ${i} toolchainFile)
    if(NOT toolchain STREQUAL "-")
        get_filename_component(toolchain "${toolchain}" NAME)
    endif()
    set(line "configure|${name}|${toolchain}")
    foreach(variable IN ITEMS MODEFLAG_TARGET MODEFLAG_CONTRACT_FPU MODEFLAG_BOOT_RELEASES MODEFLAG_TARGET_RELEASE)
        field(value configurePresets ${i} cacheVariables ${variable})
        string(APPEND line "|${value}")
    endforeach()
    if(NOT line MATCHES "^configure[|][^|]*[|]-[|]-[|]")
        message("${line}")
    endif()
endforeach()
each(buildPresets indexes)
foreach(i IN LISTS indexes)
    field(name buildPresets ${i} name)
    field(configure buildPresets ${i} configurePreset)
    message("build|${name}|${configure}")
endforeach()
each(testPresets indexes)
foreach(i IN LISTS indexes)
    field(name testPresets ${i} name)
    field(configure testPresets ${i} configurePreset)
    field(included testPresets ${i} filter include label)
    field(excluded testPresets ${i} filter exclude label)
    message("test|${name}|${configure}|${included}|${excluded}")
endforeach()
each(workflowPresets indexes)
foreach(i IN LISTS indexes)
    field(name workflowPresets ${i} name)
    each("workflowPresets;${i};steps" steps)
    set(line "workflow|${name}|")
    foreach(step IN LISTS steps)
        field(type workflowPresets ${i} steps ${step} type)
        field(step_name workflowPresets ${i} steps ${step} name)
        string(APPEND line "${type}:${step_name} ")
    endforeach()
    string(STRIP "${line}" line)
    message("${line}")
endforeach()
