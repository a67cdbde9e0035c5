# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The objcopy and strip for the target's code. CMake takes the ones named
# with the compiler's prefix, or else the host's, which cannot read ARM
# code: an SDK whose compilers are wrapped under a prefix of their own
# often ships no binutils under it. Each is taken from the first of these
# that works on an object file the compiler makes here: the one the
# compiler names, the one beside it under its prefix, CMake's choice, and
# LLVM's.
#
# objcopy removes the compilers' version strings (.comment), which are of
# no use on a device; strip serves install --strip and the package. With no
# objcopy that works, .comment stays and configure says so: this never
# fails a build.

set(_modeflag_probe "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-binutils-probe")
file(MAKE_DIRECTORY "${_modeflag_probe}")
execute_process(COMMAND ${MODEFLAG_TARGET_COMPILER} -c -x c++ /dev/null -o "${_modeflag_probe}/probe.o"
                RESULT_VARIABLE _modeflag_compiled OUTPUT_QUIET ERROR_QUIET)

# modeflag_target_tool(NAME OUT_VAR ARGUMENT...): the first candidate for
# binutils program NAME that succeeds when run with the ARGUMENTs (IN and
# OUT stand for an object file and an output file); empty if none does.
function(modeflag_target_tool name out_var)
    set(candidates)
    execute_process(COMMAND ${MODEFLAG_TARGET_COMPILER} -print-prog-name=${name}
                    OUTPUT_VARIABLE named OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${named}")
        list(APPEND candidates "${named}")
    endif()
    get_filename_component(compiler_name "${CMAKE_CXX_COMPILER}" NAME)
    get_filename_component(compiler_dir "${CMAKE_CXX_COMPILER}" DIRECTORY)
    if(compiler_name MATCHES "^(.*-)(g\\+\\+|c\\+\\+|clang\\+\\+)(-[0-9.]+)?$")
        list(APPEND candidates "${compiler_dir}/${CMAKE_MATCH_1}${name}")
    endif()
    string(TOUPPER "${name}" upper)
    find_program(_modeflag_llvm_${name} NAMES llvm-${name} llvm-${name}-19 llvm-${name}-16 llvm-${name}-14)
    list(APPEND candidates ${CMAKE_${upper}} ${_modeflag_llvm_${name}})
    set(arguments ${ARGN})
    list(TRANSFORM arguments REPLACE "^IN$" "${_modeflag_probe}/probe.o")
    list(TRANSFORM arguments REPLACE "^OUT$" "${_modeflag_probe}/out.o")
    foreach(candidate IN LISTS candidates)
        if(_modeflag_compiled EQUAL 0 AND EXISTS "${candidate}")
            execute_process(COMMAND "${candidate}" ${arguments} RESULT_VARIABLE worked OUTPUT_QUIET ERROR_QUIET)
            if(worked EQUAL 0)
                set(${out_var} "${candidate}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    message(STATUS "modeflag: no ${name} for the target's code found (tried: ${candidates})")
    set(${out_var} "" PARENT_SCOPE)
endfunction()

set(MODEFLAG_OBJCOPY "" CACHE FILEPATH "objcopy for the target's code; empty: found at configure time")
if(NOT MODEFLAG_OBJCOPY)
    modeflag_target_tool(objcopy _modeflag_objcopy --remove-section=.comment IN OUT)
    set(MODEFLAG_OBJCOPY "${_modeflag_objcopy}" CACHE FILEPATH "objcopy for the target's code; empty: found at configure time" FORCE)
endif()
# modeflag_remove_comment(TARGET): the step, for the tool and for the
# test fixtures built as the tool is.
function(modeflag_remove_comment target)
    if(MODEFLAG_OBJCOPY)
        add_custom_command(TARGET ${target} POST_BUILD
                           COMMAND "${MODEFLAG_OBJCOPY}" --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
    endif()
endfunction()
modeflag_remove_comment(modeflag_tool)
if(NOT MODEFLAG_OBJCOPY)
    message(STATUS "modeflag: the tool keeps its .comment section (set MODEFLAG_OBJCOPY to remove it)")
endif()
set(MODEFLAG_STRIP "" CACHE FILEPATH "strip for the target's code; empty: found at configure time")
if(NOT MODEFLAG_STRIP)
    modeflag_target_tool(strip _modeflag_strip IN -o OUT)
    set(MODEFLAG_STRIP "${_modeflag_strip}" CACHE FILEPATH "strip for the target's code; empty: found at configure time" FORCE)
endif()
if(MODEFLAG_STRIP)
    set(CMAKE_STRIP "${MODEFLAG_STRIP}")
endif()
file(REMOVE_RECURSE "${_modeflag_probe}")
