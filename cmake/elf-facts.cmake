# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# modeflag_elf_facts(READELF FILE PREFIX): the facts of an ELF file, as
# cmake/elf-facts.sh (the one reader of ELF files) prints them, as variables
# PREFIX<key>; PREFIXerror is empty if FILE was read, else why not.
set(_MODEFLAG_ELF_FACTS "${CMAKE_CURRENT_LIST_DIR}/elf-facts.sh")
function(modeflag_elf_facts readelf file prefix)
    # Each file is read once per configure (the C library is read for the
    # platform library's needs, then for the target's facts): what was read
    # is kept by the reader and the file's contents.
    set(kept "")
    if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        file(SHA256 "${file}" kept)
        string(SHA256 kept "${readelf}|${kept}")
        set(kept "_MODEFLAG_ELF_FACTS_${kept}")
        get_property(read GLOBAL PROPERTY ${kept} SET)
    endif()
    if(kept AND read)
        get_property(lines GLOBAL PROPERTY ${kept})
    else()
        # READELF is set for the script here, and put back, rather than by a
        # process started for it.
        set(given "$ENV{READELF}")
        set(ENV{READELF} "${readelf}")
        execute_process(COMMAND bash "${_MODEFLAG_ELF_FACTS}" "${file}"
                        OUTPUT_VARIABLE lines ERROR_VARIABLE error RESULT_VARIABLE result)
        set(ENV{READELF} "${given}")
        if(NOT result EQUAL 0)
            string(STRIP "${readelf}: ${error}" error)
            set(${prefix}error "${error}" PARENT_SCOPE)
            return()
        endif()
        if(kept)
            set_property(GLOBAL PROPERTY ${kept} "${lines}")
        endif()
    endif()
    set(${prefix}error "" PARENT_SCOPE)
    string(REGEX REPLACE "\n$" "" lines "${lines}")
    string(REPLACE ";" "\\;" lines "${lines}")
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([a-z_]+)=(.*)$")
            set(${prefix}${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()
