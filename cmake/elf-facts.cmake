# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# modeflag_elf_facts(READELF FILE PREFIX): the facts of an ELF file, as
# cmake/elf-facts.sh (the one reader of ELF files) prints them, as variables
# PREFIX<key>; PREFIXerror is empty if FILE was read, else why not.
set(_MODEFLAG_ELF_FACTS "${CMAKE_CURRENT_LIST_DIR}/elf-facts.sh")
function(modeflag_elf_facts readelf file prefix)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "READELF=${readelf}" bash "${_MODEFLAG_ELF_FACTS}" "${file}"
                    OUTPUT_VARIABLE lines ERROR_VARIABLE error RESULT_VARIABLE result)
    if(result EQUAL 0)
        set(${prefix}error "" PARENT_SCOPE)
    else()
        string(STRIP "${readelf}: ${error}" error)
        set(${prefix}error "${error}" PARENT_SCOPE)
        return()
    endif()
    string(REGEX REPLACE "\n$" "" lines "${lines}")
    string(REPLACE ";" "\\;" lines "${lines}")
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([a-z_]+)=(.*)$")
            set(${prefix}${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()
