# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# modeflag_read_case_table(TABLE): reads a table of command-line cases
# (cases.tab describes its rows) into case_names, the names of its rows in
# order, and for each name N the fields case_N_arguments, case_N_stdout_to,
# case_N_result, case_N_status, case_N_stdout and case_N_calls ("-": empty).
# A row that is not well formed (cmake/rows.cmake's own checks, and a name,
# a stdout target or numbers that are not what a case needs) stops configure
# with its line: one that became no test would pass unseen.
#
# Run as a script, it checks one table and prints its names:
#   cmake -DTABLE=cases.tab -P case-table.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/rows.cmake)

function(modeflag_read_case_table table)
    set(fields name arguments stdout_to result status stdout calls)
    modeflag_rows("${table}" row_ ${fields})
    set(names)
    foreach(n IN LISTS row_ROWS)
        foreach(field IN LISTS fields)
            set(${field} "${row_${n}_${field}}")
        endforeach()
        # Its line and, indented so that CMake keeps it as it is, the row.
        set(where "${row_${n}_WHERE}")
        set(row "\n  ${row_${n}_LINE}\n")
        if(NOT name MATCHES "^[a-z][a-z0-9-]*$")
            message(FATAL_ERROR "${where}: the name \"${name}\" is not a lower-case letter "
                                "followed by lower-case letters, digits and '-':${row}")
        endif()
        list(FIND names "${name}" earlier)
        if(NOT earlier EQUAL -1)
            message(FATAL_ERROR "${where}: a row named \"${name}\" comes before this one:${row}")
        endif()
        if(NOT stdout_to MATCHES "^(pipe|closed|full|broken)$")
            message(FATAL_ERROR "${where}: stdout to \"${stdout_to}\" is not pipe, closed, full or broken:${row}")
        endif()
        if(NOT result MATCHES "^-?[0-9]+$" OR NOT status MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${where}: the library's result and the status must be integers:${row}")
        endif()
        list(APPEND names ${name})
        foreach(field IN ITEMS arguments stdout_to result status stdout calls)
            set(case_${name}_${field} "${${field}}" PARENT_SCOPE)
        endforeach()
    endforeach()
    set(case_names ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    modeflag_read_case_table("${TABLE}")
    message("${case_names}")
endif()
