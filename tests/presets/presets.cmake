# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Prints what the configure presets for a target say, one preset a line:
#   NAME|TOOLCHAIN FILE'S NAME|MODEFLAG_TARGET|MODEFLAG_CONTRACT_FPU|MODEFLAG_BOOT_RELEASES|MODEFLAG_TARGET_RELEASE
# ("-" where a preset sets none), for the presets that name a toolchain
# file or a row of the table of targets.
#
#   cmake -DPRESETS=CMakePresets.json -P presets.cmake
file(READ "${PRESETS}" json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" configurePresets ${i} name)
    string(JSON toolchain ERROR_VARIABLE missing GET "${json}" configurePresets ${i} toolchainFile)
    if(missing)
        set(toolchain "-")
    else()
        get_filename_component(toolchain "${toolchain}" NAME)
    endif()
    set(line "${name}|${toolchain}")
    foreach(variable IN ITEMS MODEFLAG_TARGET MODEFLAG_CONTRACT_FPU MODEFLAG_BOOT_RELEASES MODEFLAG_TARGET_RELEASE)
        string(JSON value ERROR_VARIABLE missing GET "${json}" configurePresets ${i} cacheVariables ${variable})
        if(missing)
            set(value "-")
        endif()
        string(REPLACE ";" " " value "${value}")
        string(APPEND line "|${value}")
    endforeach()
    if(NOT line MATCHES "^[^|]*[|]-[|]-[|]")
        message("${line}")
    endif()
endforeach()
