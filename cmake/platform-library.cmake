# The platform's libmipc.so, when MODEFLAG_MIPC_LIBRARY names it: checked
# at configure time (it exists, and is a shared library for the target),
# imported as modeflag_mipc, and its SONAME read into MODEFLAG_MIPC_SONAME:
# the name the tool's DT_NEEDED carries and the device's loader looks for.
# A vendor's library is often a link to a versioned file (libmipc.so ->
# libmipc.so.1 -> libmipc.so.1.2.3, SONAME libmipc.so.1); one without a
# SONAME must be named libmipc.so, which is then the name.

function(_modeflag_platform_library_problem what)
    message(FATAL_ERROR "MODEFLAG_MIPC_LIBRARY is ${MODEFLAG_MIPC_LIBRARY}: ${what}")
endfunction()

if(NOT EXISTS "${MODEFLAG_MIPC_LIBRARY}")
    _modeflag_platform_library_problem("no such file")
endif()
if(IS_DIRECTORY "${MODEFLAG_MIPC_LIBRARY}")
    _modeflag_platform_library_problem("a folder, not the library file in it")
endif()
execute_process(COMMAND "${MODEFLAG_READELF}" -h -d -A "${MODEFLAG_MIPC_LIBRARY}" OUTPUT_VARIABLE _modeflag_elf
                ERROR_VARIABLE _modeflag_elf_error RESULT_VARIABLE _modeflag_result)
if(NOT _modeflag_result EQUAL 0 OR NOT _modeflag_elf MATCHES "Type: +DYN")
    _modeflag_platform_library_problem("not a shared library (${MODEFLAG_READELF}: ${_modeflag_elf_error})")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_modeflag_class ELF32)
else()
    set(_modeflag_class ELF64)
endif()
string(REGEX MATCH "Class: +[A-Z0-9]+" _modeflag_found_class "${_modeflag_elf}")
string(REGEX MATCH "Machine: +[^\n]+" _modeflag_found_machine "${_modeflag_elf}")
if(NOT _modeflag_found_class MATCHES "${_modeflag_class}$")
    _modeflag_platform_library_problem("${_modeflag_found_class}, the target is ${_modeflag_class}")
endif()
if(MODEFLAG_TARGET_IS_ARM)
    if(NOT _modeflag_found_machine MATCHES "ARM$")
        _modeflag_platform_library_problem("built for ${_modeflag_found_machine}, the target is ARM")
    endif()
    # The float ABI: e_flags bit 0x400 (EF_ARM_ABI_FLOAT_HARD), which GNU
    # tools set, or the build attribute, which clang's objects carry alone
    # and GNU and LLVM readelf each word their own way.
    set(_modeflag_hard_flag 0)
    if(_modeflag_elf MATCHES "Flags: +0x([0-9a-fA-F]+)")
        math(EXPR _modeflag_hard_flag "0x${CMAKE_MATCH_1} & 0x400")
    endif()
    if(_modeflag_hard_flag OR _modeflag_elf MATCHES "hard-float ABI|VFP registers|AAPCS VFP")
        set(_modeflag_hard TRUE)
    else()
        set(_modeflag_hard FALSE)
    endif()
    if(MODEFLAG_TARGET_IS_HARD_FLOAT AND NOT _modeflag_hard)
        _modeflag_platform_library_problem("not built for the hard-float ABI of the target")
    elseif(NOT MODEFLAG_TARGET_IS_HARD_FLOAT AND _modeflag_hard)
        _modeflag_platform_library_problem("built for the hard-float ABI, the target's is soft-float")
    endif()
elseif(_modeflag_found_machine MATCHES "ARM$|AArch64$" AND NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|aarch64)")
    _modeflag_platform_library_problem("built for ${_modeflag_found_machine}, the target is ${CMAKE_SYSTEM_PROCESSOR}")
endif()

get_filename_component(_modeflag_file_name "${MODEFLAG_MIPC_LIBRARY}" NAME)
if(_modeflag_elf MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]+)\\]")
    set(MODEFLAG_MIPC_SONAME "${CMAKE_MATCH_1}")
elseif(_modeflag_file_name STREQUAL "libmipc.so")
    set(MODEFLAG_MIPC_SONAME libmipc.so)
else()
    _modeflag_platform_library_problem("it has no SONAME, so the tool would need it by this path; name it libmipc.so")
endif()

add_library(modeflag_mipc SHARED IMPORTED)
set_target_properties(modeflag_mipc PROPERTIES IMPORTED_LOCATION "${MODEFLAG_MIPC_LIBRARY}")
# A file named libmipc.so is linked as -lmipc, so that a library without a
# SONAME is needed as libmipc.so, not by its path.
if(_modeflag_file_name STREQUAL "libmipc.so")
    set_target_properties(modeflag_mipc PROPERTIES IMPORTED_NO_SONAME TRUE)
endif()
message(STATUS "modeflag: linking the platform's libmipc.so: ${MODEFLAG_MIPC_LIBRARY} (SONAME ${MODEFLAG_MIPC_SONAME})")
