# modeflag_newest_glibc_version(READELF FILE OUT_VAR): sets OUT_VAR to the
# newest GLIBC_ symbol version that FILE names, as X.Y (0 if it names none):
# for a program, the newest C library it requires; for a libc.so.6, the
# newest it provides.
function(modeflag_newest_glibc_version readelf file out_var)
    execute_process(COMMAND "${readelf}" -VW "${file}" OUTPUT_VARIABLE symbol_versions RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot read the symbol versions of ${file}")
    endif()
    string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${symbol_versions}")
    set(newest 0)
    foreach(version IN LISTS versions)
        string(REPLACE "Name: GLIBC_" "" version "${version}")
        if(version VERSION_GREATER newest)
            set(newest "${version}")
        endif()
    endforeach()
    set(${out_var} "${newest}" PARENT_SCOPE)
endfunction()
