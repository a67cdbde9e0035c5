# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What the ARM toolchain files share; they set MODEFLAG_TARGET, the name of
# their row of cmake/targets.tab, first (a row with no file of its own uses
# this one, given -DMODEFLAG_TARGET=NAME), which gives MODEFLAG_TARGET_TRIPLE,
# MODEFLAG_TARGET_ARCH (the Debian architecture), MODEFLAG_TARGET_PROCESSOR,
# MODEFLAG_TARGET_LOADER, MODEFLAG_TARGET_CPU_DEFAULT,
# MODEFLAG_TARGET_ABI_FLAGS, MODEFLAG_TARGET_ROOT_SET (the root
# debian-root.sh makes), MODEFLAG_TARGET_QEMU_USER and the releases. One for
# a C library that the compiler was not built for also defines
# modeflag_confine_to_libc_sysroot(), which takes the place of
# modeflag_confine_to_sysroot().
#
# By default the build is pinned to the C library of an older Debian release
# (MODEFLAG_TARGET_RELEASE, the row's release: bullseye, glibc 2.31, for the
# glibc targets), fetched once into MODEFLAG_ROOT_CACHE, so that the binary
# loads on the devices in the field.
# Pointing a build at a vendor SDK instead:
#
#   -DMODEFLAG_CROSS_PREFIX=/opt/sdk/bin/arm-linux-gnueabihf-
#   -DCMAKE_SYSROOT=/opt/sdk/sysroot
#   -DMODEFLAG_MIPC_LIBRARY=/opt/sdk/sysroot/usr/lib/libmipc.so
#
# Whichever sysroot it is, the compilers are kept to it (toolchain-sysroot.cmake).
# Target binaries (the tests) run under the row's qemu-user (qemu-arm), named
# explicitly: no binfmt_misc is assumed.

include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
# A row with no toolchain file of its own names itself to this one
# (-DMODEFLAG_TARGET=NAME, as its preset does).
if(NOT MODEFLAG_TARGET)
    message(FATAL_ERROR "modeflag: ${CMAKE_CURRENT_LIST_FILE} builds for the row of ${MODEFLAG_TARGETS_TABLE} "
                        "that MODEFLAG_TARGET names, and none is named: give -DMODEFLAG_TARGET=NAME, or build "
                        "with the row's own toolchain file, cmake/toolchain-NAME.cmake")
endif()
modeflag_target(${MODEFLAG_TARGET})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${MODEFLAG_TARGET_PROCESSOR})

set(MODEFLAG_CROSS_PREFIX "${MODEFLAG_TARGET_TRIPLE}-" CACHE STRING
    "Prefix of the cross tools, with their folder where they are not on PATH")
# A compiler given with -DCMAKE_CXX_COMPILER, or as CC and CXX in the
# environment, is the one used; clang is told the target. CMake takes CXX,
# flags and all (CXX="arm-linux-gnueabihf-g++ -mfpu=neon-vfpv4"), only when
# this file names no compiler, so then it names none. _modeflag_cxx_command
# is the compiler with the flags given with it, for the questions asked of
# it here.
if(NOT CMAKE_C_COMPILER AND "$ENV{CC}" STREQUAL "")
    set(CMAKE_C_COMPILER ${MODEFLAG_CROSS_PREFIX}gcc)
endif()
if(CMAKE_CXX_COMPILER)
    set(_modeflag_cxx_command "${CMAKE_CXX_COMPILER}")
    if(CMAKE_CXX_COMPILER_ARG1)
        separate_arguments(_modeflag_cxx_arguments UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
        list(APPEND _modeflag_cxx_command ${_modeflag_cxx_arguments})
    endif()
elseif(NOT "$ENV{CXX}" STREQUAL "")
    separate_arguments(_modeflag_cxx_command UNIX_COMMAND "$ENV{CXX}")
else()
    set(CMAKE_CXX_COMPILER ${MODEFLAG_CROSS_PREFIX}g++)
    set(_modeflag_cxx_command "${CMAKE_CXX_COMPILER}")
endif()
set(CMAKE_C_COMPILER_TARGET ${MODEFLAG_TARGET_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MODEFLAG_TARGET_TRIPLE})

# The processor the build is for: one setting. A -march, -mcpu, -mtune,
# -mfpu, -mthumb or -marm in CMAKE_CXX_FLAGS, CXXFLAGS or the compiler
# command takes the place of the same kind of flag here
# (cmake/cpu-flags.cmake); the ABI flags always hold.
set(MODEFLAG_TARGET_CPU_FLAGS "${MODEFLAG_TARGET_CPU_DEFAULT}" CACHE STRING
    "Processor flags of the target; the integrator's flags of the same kind replace them")
set(MODEFLAG_TARGET_FLAGS "${MODEFLAG_TARGET_CPU_FLAGS} ${MODEFLAG_TARGET_ABI_FLAGS}")

include(${CMAKE_CURRENT_LIST_DIR}/debian-root.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-sysroot.cmake)

set(MODEFLAG_TARGET_RELEASE ${MODEFLAG_TARGET_RELEASE_PINNED} CACHE STRING
    "Debian release whose C library the build is pinned to when CMAKE_SYSROOT is empty; empty: the compiler's own")
set(CMAKE_SYSROOT "" CACHE PATH "Sysroot to build against; empty: the pinned Debian root")
# (This file is read more than once; the cache holds what was given.)
set(MODEFLAG_SYSROOT_PINNED FALSE)
if("$CACHE{CMAKE_SYSROOT}" STREQUAL "" AND MODEFLAG_TARGET_RELEASE)
    modeflag_target_root(${MODEFLAG_TARGET_RELEASE} ${MODEFLAG_TARGET_ROOT_SET} _modeflag_pinned_root)
    set(CMAKE_SYSROOT "${_modeflag_pinned_root}")
    set(MODEFLAG_SYSROOT_PINNED TRUE)
endif()

if(CMAKE_SYSROOT)
    # A sysroot of the other C library is refused at once, naming the file
    # for it: built against it, the checks would hold the binary to a loader
    # that root does not have.
    modeflag_loader_root("${CMAKE_SYSROOT}" ${MODEFLAG_TARGET_LOADER} _modeflag_loader_root)
    modeflag_root_tool_file("${_modeflag_loader_root}" ${MODEFLAG_TARGET_LOADER} "the loader" _modeflag_loader_file)
    if(NOT _modeflag_loader_file)
        # Another C library's loader names the file for it; this file's own
        # is no remedy, so a loader of its own that leads nowhere is named
        # as such.
        file(GLOB _modeflag_other_loaders "${CMAKE_SYSROOT}/lib/ld-musl-*.so.1" "${CMAKE_SYSROOT}/lib/ld-linux*.so.*"
                                          "${CMAKE_SYSROOT}/usr/*-linux-*/lib/ld-linux*.so.*")
        get_filename_component(_modeflag_loader_name "${MODEFLAG_TARGET_LOADER}" NAME)
        set(_modeflag_other_row "")
        set(_modeflag_others)
        foreach(_modeflag_other IN LISTS _modeflag_other_loaders)
            get_filename_component(_modeflag_other_name "${_modeflag_other}" NAME)
            if(NOT _modeflag_other_name STREQUAL _modeflag_loader_name)
                list(APPEND _modeflag_others "${_modeflag_other}")
                # The remedy: the first row of the table with that loader.
                modeflag_target_of_loader("/lib/${_modeflag_other_name}" _modeflag_row)
                if(_modeflag_row AND NOT _modeflag_row STREQUAL MODEFLAG_TARGET_NAME)
                    set(_modeflag_other_row "${_modeflag_row}")
                endif()
            endif()
        endforeach()
        if(_modeflag_others)
            string(REPLACE ";" ", " _modeflag_others "${_modeflag_others}")
            if(_modeflag_other_row)
                modeflag_target_toolchain(${_modeflag_other_row} _modeflag_remedy)
                set(_modeflag_remedy "build with ${_modeflag_remedy}")
            else()
                set(_modeflag_remedy "no toolchain file of this project is for its C library")
            endif()
            modeflag_toolchain_stops()
            message(FATAL_ERROR "modeflag: the sysroot ${CMAKE_SYSROOT} has no ${MODEFLAG_TARGET_LOADER}, the loader "
                                "this toolchain file builds for, but ${_modeflag_others}: ${_modeflag_remedy}.")
        elseif(IS_SYMLINK "${_modeflag_loader_root}${MODEFLAG_TARGET_LOADER}")
            file(READ_SYMLINK "${_modeflag_loader_root}${MODEFLAG_TARGET_LOADER}" _modeflag_target)
            modeflag_toolchain_stops()
            message(FATAL_ERROR "modeflag: the sysroot ${CMAKE_SYSROOT} has no ${MODEFLAG_TARGET_LOADER}, the loader "
                                "this toolchain file builds for: it is a link to ${_modeflag_target}, which the "
                                "sysroot does not hold.")
        endif()
    endif()
    # The compiler is asked once per configure: CMake reads this file twice
    # for the project and once more for each try_compile project, which is
    # handed the project's answer with the question it answers (below).
    # The compiler is named by its path, as CMake names it by then (and
    # hands it to try_compile projects, with older CMakes).
    set(_modeflag_confine_compiler "${_modeflag_cxx_command}")
    list(GET _modeflag_confine_compiler 0 _modeflag_confine_program)
    get_filename_component(_modeflag_confine_program "${_modeflag_confine_program}" PROGRAM)
    if(_modeflag_confine_program)
        list(REMOVE_AT _modeflag_confine_compiler 0)
        list(INSERT _modeflag_confine_compiler 0 "${_modeflag_confine_program}")
    endif()
    set(_modeflag_confine_question
        "${MODEFLAG_TARGET}|${_modeflag_confine_compiler}|${CMAKE_SYSROOT}|${MODEFLAG_TARGET_FLAGS}")
    get_property(_modeflag_confine_asked GLOBAL PROPERTY _MODEFLAG_CONFINE_QUESTION)
    get_property(_modeflag_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
    if(_modeflag_confine_asked STREQUAL _modeflag_confine_question)
        foreach(_modeflag_flags IN ITEMS COMPILE_FLAGS_C COMPILE_FLAGS_CXX LINK_FLAGS)
            get_property(MODEFLAG_SYSROOT_${_modeflag_flags} GLOBAL PROPERTY _MODEFLAG_SYSROOT_${_modeflag_flags})
        endforeach()
    elseif(_modeflag_in_try_compile AND "$CACHE{_MODEFLAG_CONFINE_QUESTION}" STREQUAL _modeflag_confine_question)
        foreach(_modeflag_flags IN ITEMS COMPILE_FLAGS_C COMPILE_FLAGS_CXX LINK_FLAGS)
            set(MODEFLAG_SYSROOT_${_modeflag_flags} "$CACHE{MODEFLAG_SYSROOT_${_modeflag_flags}}")
        endforeach()
    else()
        if(COMMAND modeflag_confine_to_libc_sysroot)
            modeflag_confine_to_libc_sysroot("${_modeflag_cxx_command}" "${CMAKE_SYSROOT}" ${MODEFLAG_TARGET_TRIPLE}
                                             "${MODEFLAG_TARGET_FLAGS}")
        else()
            modeflag_confine_to_sysroot("${_modeflag_cxx_command}" "${CMAKE_SYSROOT}" ${MODEFLAG_TARGET_TRIPLE}
                                        "${MODEFLAG_TARGET_FLAGS}")
        endif()
        set_property(GLOBAL PROPERTY _MODEFLAG_CONFINE_QUESTION "${_modeflag_confine_question}")
        foreach(_modeflag_flags IN ITEMS COMPILE_FLAGS_C COMPILE_FLAGS_CXX LINK_FLAGS)
            set_property(GLOBAL PROPERTY _MODEFLAG_SYSROOT_${_modeflag_flags} "${MODEFLAG_SYSROOT_${_modeflag_flags}}")
        endforeach()
    endif()
    set(_MODEFLAG_CONFINE_QUESTION "${_modeflag_confine_question}")
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES _MODEFLAG_CONFINE_QUESTION MODEFLAG_SYSROOT_COMPILE_FLAGS_C
         MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX MODEFLAG_SYSROOT_LINK_FLAGS)
    # The sysroot's headers are named in the debug information as the device
    # has them, so that where the root is kept does not change the binary.
    set(MODEFLAG_TOOLCHAIN_PATH_MAPS "-ffile-prefix-map=${CMAKE_SYSROOT}/=/")  # one option
else()
    # Debian's cross compilers' own C library.
    set(_modeflag_loader_root "/usr/${MODEFLAG_TARGET_TRIPLE}")
    set(MODEFLAG_TOOLCHAIN_PATH_MAPS "")
endif()
# What the target needs is put on the project's targets, after the
# integrator's flags, by cmake/cpu-flags.cmake, and not in
# CMAKE_<LANG>_FLAGS_INIT: -DCMAKE_CXX_FLAGS would replace that, and it
# would keep the first configure's sysroot for good. These are lists of
# whole options: a folder may hold a blank.
set(MODEFLAG_TOOLCHAIN_COMPILE_OPTIONS ${MODEFLAG_SYSROOT_COMPILE_FLAGS_CXX})
set(MODEFLAG_TOOLCHAIN_LINK_OPTIONS ${MODEFLAG_SYSROOT_LINK_FLAGS})

modeflag_target_root_setting("${_modeflag_loader_root}" ${MODEFLAG_TARGET_LOADER}) # MODEFLAG_TARGET_ROOT

set(CMAKE_FIND_ROOT_PATH "${MODEFLAG_TARGET_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MODEFLAG_QEMU_ARM NAMES ${MODEFLAG_TARGET_QEMU_USER} ${MODEFLAG_TARGET_QEMU_USER}-static
             DOC "${MODEFLAG_TARGET_QEMU_USER} user-mode emulator")
if(NOT MODEFLAG_QEMU_ARM)
    set(MODEFLAG_QEMU_ARM ${MODEFLAG_TARGET_QEMU_USER})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${MODEFLAG_QEMU_ARM};-L;${MODEFLAG_TARGET_ROOT}")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MODEFLAG_TARGET MODEFLAG_CROSS_PREFIX MODEFLAG_TARGET_ROOT
     MODEFLAG_TARGET_RELEASE MODEFLAG_ROOT_CACHE)
