# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake: compresses as Debian
# policy asks (gzip -9n: no name, no time stamp), so the same input always
# gives the same bytes.
find_program(MODEFLAG_GZIP gzip)
if(NOT MODEFLAG_GZIP)
    message(FATAL_ERROR "gzip is needed to make the package (Debian package gzip)")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# Several packages may be made from one build at once (the tests do so):
# each writes a file of its own and renames it over OUTPUT, so that none
# ever reads a half-written one.
execute_process(COMMAND mktemp "${OUTPUT}.XXXXXX" OUTPUT_VARIABLE partial OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot make a file beside ${OUTPUT}")
endif()
execute_process(COMMAND "${MODEFLAG_GZIP}" -9n -c "${INPUT}" OUTPUT_FILE "${partial}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "gzip -9n ${INPUT} failed")
endif()
file(RENAME "${partial}" "${OUTPUT}")
