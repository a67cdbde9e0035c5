# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Makes CMAKE_SYSROOT hold for compilers that search folders of their own
# ahead of it. Debian's cross compilers look in /usr/<triple>/include and
# /usr/<triple>/lib before any --sysroot, so without this a build "against"
# an older root still takes the headers, start files and C library the
# compiler came with. A compiler whose search stays inside the sysroot (an
# SDK's, built for it) is left as it is.
#
# Sets MODEFLAG_SYSROOT_COMPILE_FLAGS_C, MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX
# and MODEFLAG_SYSROOT_LINK_FLAGS, each a list of whole options (a folder
# joined to its flag, as -isystem/dir, so that a folder with a blank in it
# stays one word), empty when nothing needs changing.

function(_modeflag_is_inside path folder out_var)
    get_filename_component(path "${path}" REALPATH)
    get_filename_component(folder "${folder}" REALPATH)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}/" 0 ${length} head)
    if(head STREQUAL "${folder}/")
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(modeflag_confine_to_sysroot compiler sysroot triple target_flags)
    set(MODEFLAG_SYSROOT_COMPILE_FLAGS_C "" PARENT_SCOPE)
    set(MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX "" PARENT_SCOPE)
    set(MODEFLAG_SYSROOT_LINK_FLAGS "" PARENT_SCOPE)
    separate_arguments(target_flags UNIX_COMMAND "${target_flags}")
    # clang makes code for the target it is told, and searches for it.
    list(GET compiler 0 compiler_program) # the compiler, then the flags given with it
    get_filename_component(compiler_name "${compiler_program}" NAME)
    if(compiler_name MATCHES "clang")
        list(APPEND target_flags --target=${triple})
    endif()

    # Where the compiler looks for headers, as it prints it in the C locale
    # (set here, and put back, rather than by a process started for it).
    set(locale "$ENV{LC_ALL}")
    set(ENV{LC_ALL} C)
    execute_process(COMMAND ${compiler} "--sysroot=${sysroot}" ${target_flags} -E -v -x c++ /dev/null
                    OUTPUT_QUIET ERROR_VARIABLE verbose RESULT_VARIABLE result)
    set(ENV{LC_ALL} "${locale}")
    if(NOT result EQUAL 0)
        return() # CMake's own compiler check reports what is wrong
    endif()
    execute_process(COMMAND ${compiler} ${target_flags} -print-file-name=include OUTPUT_VARIABLE own_include
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(own_folder "${own_include}" DIRECTORY)
    string(REGEX REPLACE ".*#include <\\.\\.\\.> search starts here:\n" "" search "${verbose}")
    string(REGEX REPLACE "\nEnd of search list\\..*" "" search "${search}")
    string(REGEX REPLACE "\n" ";" search "${search}")

    set(c_dirs) # the compiler's own headers, then the sysroot's
    set(cxx_dirs)
    set(outside FALSE)
    foreach(dir IN LISTS search)
        string(STRIP "${dir}" dir)
        _modeflag_is_inside("${dir}" "${sysroot}" in_sysroot)
        _modeflag_is_inside("${dir}" "${own_folder}" in_compiler)
        if(dir MATCHES "/c\\+\\+/")
            list(APPEND cxx_dirs "${dir}") # the C++ library's headers, whichever folder holds them
        elseif(in_sysroot OR in_compiler)
            list(APPEND c_dirs "${dir}")
        else()
            set(outside TRUE)
        endif()
    endforeach()
    if(outside)
        # A root of Debian's cross packages keeps its headers in usr/<triple>/include.
        foreach(sub IN ITEMS usr/include/${triple} usr/include usr/${triple}/include)
            if(IS_DIRECTORY "${sysroot}/${sub}")
                list(APPEND c_dirs "${sysroot}/${sub}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES c_dirs)
        set(c_flags -nostdinc)
        foreach(dir IN LISTS c_dirs)
            list(APPEND c_flags "-isystem${dir}")
        endforeach()
        set(cxx_flags -nostdinc)
        foreach(dir IN LISTS cxx_dirs c_dirs)
            list(APPEND cxx_flags "-isystem${dir}")
        endforeach()
        set(MODEFLAG_SYSROOT_COMPILE_FLAGS_C "${c_flags}" PARENT_SCOPE)
        set(MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX "${cxx_flags}" PARENT_SCOPE)
    endif()

    # Start files and the C library: gcc searches a -B folder first for
    # both; clang only for the start files, so the folder is given with -L
    # as well.
    execute_process(COMMAND ${compiler} "--sysroot=${sysroot}" ${target_flags} -print-file-name=crti.o
                    OUTPUT_VARIABLE start_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    _modeflag_is_inside("${start_file}" "${sysroot}" in_sysroot)
    if(NOT in_sysroot)
        foreach(sub IN ITEMS usr/lib/${triple} usr/lib usr/${triple}/lib lib/${triple} lib)
            if(EXISTS "${sysroot}/${sub}/crti.o")
                set(MODEFLAG_SYSROOT_LINK_FLAGS "-B${sysroot}/${sub}/" "-L${sysroot}/${sub}" PARENT_SCOPE)
                break()
            endif()
        endforeach()
    endif()
endfunction()
