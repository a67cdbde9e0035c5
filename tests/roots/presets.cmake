# Prints what the configure presets pin, one preset a line:
#   NAME|TOOLCHAIN FILE'S NAME|MODEFLAG_CONTRACT_FPU|MODEFLAG_BOOT_RELEASES|MODEFLAG_TARGET_RELEASE
# ("-" where a preset sets none), for the presets that name a toolchain file.
#
#   cmake -DPRESETS=CMakePresets.json -P presets.cmake
file(READ "${PRESETS}" json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" configurePresets ${i} name)
    string(JSON toolchain ERROR_VARIABLE missing GET "${json}" configurePresets ${i} toolchainFile)
    if(missing)
        continue()
    endif()
    get_filename_component(toolchain "${toolchain}" NAME)
    set(line "${name}|${toolchain}")
    foreach(variable IN ITEMS MODEFLAG_CONTRACT_FPU MODEFLAG_BOOT_RELEASES MODEFLAG_TARGET_RELEASE)
        string(JSON value ERROR_VARIABLE missing GET "${json}" configurePresets ${i} cacheVariables ${variable})
        if(missing)
            set(value "-")
        endif()
        string(REPLACE ";" " " value "${value}")
        string(APPEND line "|${value}")
    endforeach()
    message("${line}")
endforeach()
