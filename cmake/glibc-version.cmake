# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# modeflag_newest_glibc_version(READELF FILE OUT_VAR): sets OUT_VAR to the
# newest GLIBC_ symbol version that the program FILE requires, as X.Y (0 if
# it requires none), as the one ELF reader reads it.
include("${CMAKE_CURRENT_LIST_DIR}/elf-facts.cmake")
function(modeflag_newest_glibc_version readelf file out_var)
    modeflag_elf_facts("${readelf}" "${file}" facts_)
    if(facts_error)
        message(FATAL_ERROR "cannot read the symbol versions of ${file}: ${facts_error}")
    endif()
    if(facts_glibc_required STREQUAL "")
        set(facts_glibc_required 0)
    endif()
    set(${out_var} "${facts_glibc_required}" PARENT_SCOPE)
endfunction()
