# Run by cpack: sets the package's Depends to the newest GLIBC_ symbol
# version that MODEFLAG_TOOL requires.
execute_process(COMMAND "${MODEFLAG_READELF}" -VW "${MODEFLAG_TOOL}"
                OUTPUT_VARIABLE symbol_versions RESULT_VARIABLE readelf_result)
if(NOT readelf_result EQUAL 0)
    message(FATAL_ERROR "cannot read the symbol versions of ${MODEFLAG_TOOL}")
endif()
string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" glibc_versions "${symbol_versions}")
set(glibc_floor 0)
foreach(version IN LISTS glibc_versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(version VERSION_GREATER glibc_floor)
        set(glibc_floor "${version}")
    endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${glibc_floor})")
