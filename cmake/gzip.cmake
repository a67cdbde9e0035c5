# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake: compresses as Debian
# policy asks (gzip -9n: no name, no time stamp), so the same input always
# gives the same bytes.
find_program(MODEFLAG_GZIP gzip)
if(NOT MODEFLAG_GZIP)
    message(FATAL_ERROR "gzip is needed to make the package (Debian package gzip)")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${MODEFLAG_GZIP}" -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "gzip -9n ${INPUT} failed")
endif()
