# The compilers' version strings (.comment) are of no use on a device, and
# differ from one compiler build to the next. They are removed with an
# objcopy that handles the target's code: the one the compiler names, the
# one beside it under its prefix, CMake's choice or LLVM's, whichever first
# works on an object file the compiler makes here. If none does, they stay,
# and configure says so: this can never fail a build.

set(MODEFLAG_OBJCOPY "" CACHE FILEPATH
    "objcopy that removes .comment from the tool; empty: found at configure time")
if(NOT MODEFLAG_OBJCOPY)
    separate_arguments(_modeflag_compiler_args UNIX_COMMAND
                       "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS} ${MODEFLAG_TARGET_FLAGS}")
    set(_modeflag_candidates)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_modeflag_compiler_args} -print-prog-name=objcopy
                    OUTPUT_VARIABLE _modeflag_named OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${_modeflag_named}")
        list(APPEND _modeflag_candidates "${_modeflag_named}")
    endif()
    get_filename_component(_modeflag_compiler_name "${CMAKE_CXX_COMPILER}" NAME)
    get_filename_component(_modeflag_compiler_dir "${CMAKE_CXX_COMPILER}" DIRECTORY)
    if(_modeflag_compiler_name MATCHES "^(.*-)(g\\+\\+|c\\+\\+|clang\\+\\+)(-[0-9.]+)?$")
        list(APPEND _modeflag_candidates "${_modeflag_compiler_dir}/${CMAKE_MATCH_1}objcopy")
    endif()
    find_program(_modeflag_llvm_objcopy NAMES llvm-objcopy llvm-objcopy-19 llvm-objcopy-16 llvm-objcopy-14)
    list(APPEND _modeflag_candidates ${CMAKE_OBJCOPY} ${_modeflag_llvm_objcopy})

    set(_modeflag_probe "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-objcopy-probe")
    file(MAKE_DIRECTORY "${_modeflag_probe}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_modeflag_compiler_args} -c -x c++ /dev/null
                            -o "${_modeflag_probe}/probe.o"
                    RESULT_VARIABLE _modeflag_compiled OUTPUT_QUIET ERROR_QUIET)
    foreach(candidate IN LISTS _modeflag_candidates)
        if(_modeflag_compiled EQUAL 0 AND EXISTS "${candidate}")
            execute_process(COMMAND "${candidate}" --remove-section=.comment "${_modeflag_probe}/probe.o"
                                    "${_modeflag_probe}/stripped.o"
                            RESULT_VARIABLE _modeflag_worked OUTPUT_QUIET ERROR_QUIET)
            if(_modeflag_worked EQUAL 0)
                set(MODEFLAG_OBJCOPY "${candidate}" CACHE FILEPATH
                    "objcopy that removes .comment from the tool; empty: found at configure time" FORCE)
                break()
            endif()
        endif()
    endforeach()
    file(REMOVE_RECURSE "${_modeflag_probe}")
    if(NOT MODEFLAG_OBJCOPY)
        message(STATUS "modeflag: no objcopy for the target's code found (tried: ${_modeflag_candidates}); "
                       "the tool keeps its .comment section (set MODEFLAG_OBJCOPY to remove it)")
    endif()
endif()
if(MODEFLAG_OBJCOPY)
    add_custom_command(TARGET modeflag_tool POST_BUILD
                       COMMAND "${MODEFLAG_OBJCOPY}" --remove-section=.comment $<TARGET_FILE:modeflag_tool> VERBATIM)
endif()
