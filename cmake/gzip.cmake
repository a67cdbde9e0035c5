# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake: compresses as Debian
# policy asks (gzip -9n: no name, no time stamp), so the same input always
# gives the same bytes.
execute_process(COMMAND gzip -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "gzip -9n ${INPUT} failed")
endif()
