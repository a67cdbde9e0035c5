# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Cross build for ARMv7-A, Thumb-2, VFPv3-D16, hard-float EABI5 devices whose
# C library is musl, with Debian's arm-linux-gnueabihf compilers: built for
# glibc, they are given musl's headers, start files, C library and loader
# instead. The root is a Debian release's musl for armhf (its row of
# cmake/targets.tab names the release and the root), or a musl sysroot given
# with -DCMAKE_SYSROOT. See toolchain-arm.cmake for the other settings.
set(MODEFLAG_TARGET armhf-musl) # its row of cmake/targets.tab

# _modeflag_first_folder(OUT_VAR ROOT FILE FOLDER...): the first FOLDER of
# ROOT that holds FILE, its links followed in the root.
function(_modeflag_first_folder out_var root file)
    foreach(folder IN LISTS ARGN)
        modeflag_root_tool_file("${root}" "/${folder}/${file}" "musl's" found)
        if(found)
            set(${out_var} "${root}/${folder}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No ${file} in the musl sysroot ${root} (looked in: ${ARGN})")
endfunction()

# Sets MODEFLAG_SYSROOT_COMPILE_FLAGS_C, MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX
# and MODEFLAG_SYSROOT_LINK_FLAGS, as modeflag_confine_to_sysroot() does.
# Of the compiler's own headers only its C++ library's (the <cstdio> kind of
# header, which wraps the C library's) and its own (stddef.h, arm_neon.h)
# are kept; no glibc start file, library or loader is linked. -mmusl is gcc's
# own word for musl: its loader, and what musl's C library provides.
function(modeflag_confine_to_libc_sysroot compiler sysroot triple target_flags)
    separate_arguments(target_flags UNIX_COMMAND "${target_flags}")
    string(REPLACE "-gnu" "-musl" musl_triple "${triple}") # Debian's multiarch name: arm-linux-musleabihf

    _modeflag_first_folder(musl_headers "${sysroot}" stdio.h usr/include/${musl_triple} usr/include)
    _modeflag_first_folder(start_files "${sysroot}" Scrt1.o usr/lib/${musl_triple} usr/lib lib)
    _modeflag_first_folder(libc_folder "${sysroot}" libc.so lib/${musl_triple} usr/lib/${musl_triple} usr/lib lib)

    set(locale "$ENV{LC_ALL}") # read in the C locale, put back after
    set(ENV{LC_ALL} C)
    execute_process(COMMAND ${compiler} ${target_flags} -E -v -x c++ /dev/null
                    OUTPUT_QUIET ERROR_VARIABLE verbose RESULT_VARIABLE result)
    set(ENV{LC_ALL} "${locale}")
    if(NOT result EQUAL 0)
        return() # CMake's own compiler check reports what is wrong
    endif()
    string(REGEX REPLACE ".*#include <\\.\\.\\.> search starts here:\n" "" search "${verbose}")
    string(REGEX REPLACE "\nEnd of search list\\..*" "" search "${search}")
    string(REGEX REPLACE "\n" ";" search "${search}")
    set(cxx_dirs)
    foreach(dir IN LISTS search)
        string(STRIP "${dir}" dir)
        if(dir MATCHES "/c\\+\\+/")
            list(APPEND cxx_dirs "${dir}")
        endif()
    endforeach()
    execute_process(COMMAND ${compiler} ${target_flags} -print-file-name=include OUTPUT_VARIABLE own_headers
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The kernel's headers, for what includes <linux/...>: asm/ under the
    # architecture's folder.
    set(kernel_dirs)
    foreach(sub IN ITEMS usr/include/${triple} usr/include)
        if(IS_DIRECTORY "${sysroot}/${sub}" AND NOT "${sysroot}/${sub}" STREQUAL musl_headers)
            list(APPEND kernel_dirs "${sysroot}/${sub}")
        endif()
    endforeach()

    # The C++ library's headers were configured for glibc and ask its
    # version unguarded; musl is no glibc of any version.
    set(flags -mmusl "-D__GLIBC_PREREQ(major,minor)=0" -nostdinc)
    foreach(dir IN LISTS cxx_dirs musl_headers own_headers kernel_dirs)
        list(APPEND flags "-isystem${dir}")
    endforeach()
    set(MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX "${flags}" PARENT_SCOPE)
    set(flags -mmusl -nostdinc)
    foreach(dir IN LISTS musl_headers own_headers kernel_dirs)
        list(APPEND flags "-isystem${dir}")
    endforeach()
    set(MODEFLAG_SYSROOT_COMPILE_FLAGS_C "${flags}" PARENT_SCOPE)
    # gcc looks for start files in a -B folder first; libgcc goes in whole,
    # as the compiler's libgcc_s is built against glibc.
    set(MODEFLAG_SYSROOT_LINK_FLAGS -mmusl -static-libgcc "-B${start_files}/" "-L${libc_folder}" "-L${start_files}"
        PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)

if(NOT CMAKE_SYSROOT)
    message(FATAL_ERROR "A musl build needs musl's root: leave MODEFLAG_TARGET_RELEASE at ${MODEFLAG_TARGET_RELEASE_PINNED}, "
                        "or give one with -DCMAKE_SYSROOT=/path/to/musl/sysroot")
endif()
