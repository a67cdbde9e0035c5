# modeflag_read_case_table(TABLE): reads a table of command-line cases
# (cases.tab describes its rows) into case_names, the names of its rows in
# order, and for each name N the fields case_N_arguments, case_N_stdout_to,
# case_N_result, case_N_status, case_N_stdout and case_N_calls. A row that
# is not well formed stops configure with its line: one that became no test
# would pass unseen.
#
# Run as a script, it checks one table and prints its names:
#   cmake -DTABLE=cases.tab -P case-table.cmake

function(modeflag_read_case_table table)
    file(READ "${table}" text)
    set(names)
    set(line_number 0)
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()
        math(EXPR line_number "${line_number} + 1")
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        # Its line and, indented so that CMake keeps it as it is, the row.
        set(row "\n  ${line}\n")
        # A ';' would split the row's fields apart on their way to the test.
        if(line MATCHES ";")
            message(FATAL_ERROR "${table}:${line_number}: a ';' cannot reach the test (write \\073 or $'\\073'):${row}")
        endif()
        string(REGEX MATCHALL "[|]" bars "${line}")
        list(LENGTH bars field_count)
        math(EXPR field_count "${field_count} + 1")
        if(NOT field_count EQUAL 7)
            message(FATAL_ERROR "${table}:${line_number}: ${field_count} fields, not 7:${row}")
        endif()
        string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)$" fields "${line}")
        set(group 0)
        foreach(field IN ITEMS name arguments stdout_to result status stdout calls)
            math(EXPR group "${group} + 1")
            string(STRIP "${CMAKE_MATCH_${group}}" ${field})
        endforeach()
        if(NOT name MATCHES "^[a-z][a-z0-9-]*$")
            message(FATAL_ERROR "${table}:${line_number}: the name \"${name}\" is not a lower-case letter "
                                "followed by lower-case letters, digits and '-':${row}")
        endif()
        list(FIND names "${name}" earlier)
        if(NOT earlier EQUAL -1)
            message(FATAL_ERROR "${table}:${line_number}: a row named \"${name}\" comes before this one:${row}")
        endif()
        if(NOT stdout_to MATCHES "^(pipe|closed|full|broken)$")
            message(FATAL_ERROR "${table}:${line_number}: stdout to \"${stdout_to}\" is not pipe, closed, full or broken:${row}")
        endif()
        if(NOT result MATCHES "^-?[0-9]+$" OR NOT status MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${table}:${line_number}: the library's result and the status must be integers:${row}")
        endif()
        list(APPEND names ${name})
        foreach(field IN ITEMS arguments stdout_to result status stdout calls)
            set(case_${name}_${field} "${${field}}" PARENT_SCOPE)
        endforeach()
    endwhile()
    set(case_names ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    modeflag_read_case_table("${TABLE}")
    message("${case_names}")
endif()
