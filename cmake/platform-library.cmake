# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The libmipc.so the tool links against: the platform's, the one
# MODEFLAG_MIPC_LIBRARY names or else the one in the target's root (its
# libmipc.so, else its runtime library alone, libmipc.so.1, as a device
# image holds it), or the stand-in built from stand-in/ when there is none (or
# MODEFLAG_MIPC_STAND_IN asks for it).
#
# Sets MODEFLAG_MIPC_PLATFORM (the platform library as named or found;
# empty: the stand-in), MODEFLAG_MIPC_FILE (its file, its links followed),
# MODEFLAG_MIPC_SONAME (the name the tool's DT_NEEDED carries and the
# device's loader looks for), MODEFLAG_MIPC_VERSIONS and
# MODEFLAG_MIPC_SYMBOL_VERSION (the symbol versions it defines, and
# LIB_Set_IPC_int's), and makes the target modeflag_mipc.
#
# The platform's library is checked at configure time (it exists, is a
# shared library for the target, and the libraries it needs are where the
# device's loader finds them) and imported. A vendor's library is often a
# link to a versioned file (libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3,
# SONAME libmipc.so.1), in a folder of the vendor's that the root's
# etc/ld.so.conf names, with its symbols versioned; one without a SONAME
# must be named libmipc.so, which is then the name.

set(MODEFLAG_MIPC_LIBRARY "" CACHE FILEPATH
    "The platform's libmipc.so to link against; empty: the one in the target's root (CMAKE_SYSROOT, CMAKE_FIND_ROOT_PATH), else the stand-in")
option(MODEFLAG_MIPC_STAND_IN
       "Link the stand-in libmipc.so built from stand-in/ even where the target's root holds the platform's" OFF)

# The target's root: a sysroot, or a cross build's find root. A native
# build without a sysroot has none, and the build machine's own libraries
# are never taken for the device's.
set(_modeflag_mipc_roots)
if(CMAKE_SYSROOT)
    list(APPEND _modeflag_mipc_roots "${CMAKE_SYSROOT}")
endif()
if(CMAKE_CROSSCOMPILING)
    list(APPEND _modeflag_mipc_roots ${CMAKE_FIND_ROOT_PATH})
endif()
if(_modeflag_mipc_roots)
    list(REMOVE_DUPLICATES _modeflag_mipc_roots)
endif()
string(REPLACE ";" ", " _modeflag_mipc_roots_text "${_modeflag_mipc_roots}")

# A cross build given no root whose compiler keeps to one on its own (a
# build system's, its --sysroot in its command): that one is the device's
# for what the platform library is read against, though the library is
# not looked for in it.
set(_modeflag_compiler_root "")
if(NOT _modeflag_mipc_roots AND CMAKE_CROSSCOMPILING)
    separate_arguments(_modeflag_words UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS}")
    set(_modeflag_next_is_root FALSE)
    foreach(_modeflag_word IN LISTS _modeflag_words)
        if(_modeflag_next_is_root)
            set(_modeflag_compiler_root "${_modeflag_word}")
            set(_modeflag_next_is_root FALSE)
        elseif(_modeflag_word MATCHES "^--sysroot=(.*)$")
            set(_modeflag_compiler_root "${CMAKE_MATCH_1}")
        elseif(_modeflag_word STREQUAL "--sysroot")
            set(_modeflag_next_is_root TRUE)
        endif()
    endforeach()
    if(NOT _modeflag_compiler_root AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_modeflag_words} -print-sysroot RESULT_VARIABLE _modeflag_result
                        OUTPUT_VARIABLE _modeflag_printed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(_modeflag_result EQUAL 0 AND IS_DIRECTORY "${_modeflag_printed}" AND NOT _modeflag_printed STREQUAL "/")
            set(_modeflag_compiler_root "${_modeflag_printed}")
        endif()
    endif()
endif()

# The platform's own header, where the target's root has one: the tool
# calls the function as src/mipc.h declares it, so the two must agree, or
# the call passes its value in other registers than the library reads.
foreach(_modeflag_root IN LISTS _modeflag_mipc_roots _modeflag_compiler_root)
    foreach(_modeflag_header IN ITEMS "${_modeflag_root}/usr/include/mipc.h" "${_modeflag_root}/usr/local/include/mipc.h")
        if(NOT EXISTS "${_modeflag_header}")
            continue()
        endif()
        set(_modeflag_both "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-mipc-header.cpp")
        file(WRITE "${_modeflag_both}" "#include \"${_modeflag_header}\"\n#include \"${PROJECT_SOURCE_DIR}/src/mipc.h\"\n")
        execute_process(COMMAND ${MODEFLAG_TARGET_COMPILER} -fsyntax-only -x c++ "${_modeflag_both}"
                        RESULT_VARIABLE _modeflag_result OUTPUT_QUIET ERROR_VARIABLE _modeflag_error)
        if(NOT _modeflag_result EQUAL 0)
            message(FATAL_ERROR "modeflag: the target's root has the platform's own header, ${_modeflag_header}, "
                                "which declares LIB_Set_IPC_int otherwise than src/mipc.h does, as the tool calls it. "
                                "Make src/mipc.h declare it as the platform does (or give the build a root whose "
                                "header and library are the platform's of the devices):\n${_modeflag_error}")
        endif()
        message(STATUS "modeflag: the platform's header ${_modeflag_header} declares LIB_Set_IPC_int as src/mipc.h does")
    endforeach()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/in-root.cmake)
# The folders each root's loader searches (cmake/in-root.cmake), as the
# device names them: _modeflag_mipc_dirs_<N>, for the Nth root.
set(_modeflag_index 0)
foreach(_modeflag_root IN LISTS _modeflag_mipc_roots)
    modeflag_root_library_dirs("${_modeflag_root}" _modeflag_mipc_dirs_${_modeflag_index})
    math(EXPR _modeflag_index "${_modeflag_index} + 1")
endforeach()

# MODEFLAG_MIPC_PLATFORM is the library as it was named or found (a link,
# often); _modeflag_mipc_file the file itself, its links followed as the
# device follows them, which is what is read and linked.
set(MODEFLAG_MIPC_PLATFORM "")
set(_modeflag_mipc_file "")
if(MODEFLAG_MIPC_LIBRARY)
    set(MODEFLAG_MIPC_PLATFORM "${MODEFLAG_MIPC_LIBRARY}")
    set(_modeflag_mipc_file "${MODEFLAG_MIPC_LIBRARY}")
    set(_modeflag_mipc_origin "MODEFLAG_MIPC_LIBRARY is ${MODEFLAG_MIPC_LIBRARY}")
    if(MODEFLAG_MIPC_STAND_IN)
        message(WARNING "modeflag: MODEFLAG_MIPC_STAND_IN is ignored: MODEFLAG_MIPC_LIBRARY names the platform's library")
    endif()
    # One named inside the target's root has its links followed there.
    foreach(_modeflag_root IN LISTS _modeflag_mipc_roots _modeflag_compiler_root)
        string(REGEX REPLACE "/+$" "" _modeflag_root "${_modeflag_root}")
        string(LENGTH "${_modeflag_root}/" _modeflag_length)
        string(SUBSTRING "${MODEFLAG_MIPC_LIBRARY}" 0 ${_modeflag_length} _modeflag_head)
        if(_modeflag_head STREQUAL "${_modeflag_root}/")
            string(SUBSTRING "${MODEFLAG_MIPC_LIBRARY}" ${_modeflag_length} -1 _modeflag_path)
            modeflag_in_root("${_modeflag_root}" "/${_modeflag_path}" _modeflag_mipc_file)
            break()
        endif()
    endforeach()
elseif(_modeflag_mipc_roots AND NOT MODEFLAG_MIPC_STAND_IN)
    # Searched afresh at every configure, and kept out of the cache, so that
    # a library added to or removed from the root, or another root, is
    # followed. Only inside the root, in the folders its loader searches
    # (its etc/ld.so.conf's, a vendor's folder among them), whatever the
    # toolchain file's mode: the same name among the build machine's
    # libraries, or in a CMAKE_PREFIX_PATH, is not the device's. libmipc.so
    # by its full name: a static libmipc.a is not what the device loads.
    # A device image's root holds the runtime library alone, named by its
    # SONAME (libmipc.so.1), without the development link: that is the
    # library the tool will load there, so it is the one linked where the
    # root has no libmipc.so.
    set(_modeflag_runtime)
    set(_modeflag_runtime_files)
    set(_modeflag_runtime_names)
    set(_modeflag_index 0)
    foreach(_modeflag_root IN LISTS _modeflag_mipc_roots)
        string(REGEX REPLACE "/+$" "" _modeflag_root "${_modeflag_root}")
        foreach(_modeflag_dir IN LISTS _modeflag_mipc_dirs_${_modeflag_index})
            modeflag_in_root("${_modeflag_root}" "${_modeflag_dir}" _modeflag_real_dir)
            if(NOT IS_DIRECTORY "${_modeflag_real_dir}")
                continue()
            endif()
            file(GLOB _modeflag_names RELATIVE "${_modeflag_real_dir}" "${_modeflag_real_dir}/libmipc.so*")
            list(SORT _modeflag_names)
            foreach(_modeflag_name IN LISTS _modeflag_names)
                if(NOT _modeflag_name MATCHES "^libmipc\\.so(\\.[0-9]+)?$")
                    continue()
                endif()
                modeflag_in_root("${_modeflag_root}" "${_modeflag_dir}/${_modeflag_name}" _modeflag_real)
                if(NOT _modeflag_real OR IS_DIRECTORY "${_modeflag_real}")
                    continue()
                endif()
                if(_modeflag_name STREQUAL "libmipc.so")
                    if(NOT MODEFLAG_MIPC_PLATFORM)
                        set(MODEFLAG_MIPC_PLATFORM "${_modeflag_root}${_modeflag_dir}/libmipc.so")
                        set(_modeflag_mipc_file "${_modeflag_real}")
                    endif()
                else()
                    list(APPEND _modeflag_runtime "${_modeflag_root}${_modeflag_dir}/${_modeflag_name}")
                    list(APPEND _modeflag_runtime_files "${_modeflag_real}")
                    list(APPEND _modeflag_runtime_names "${_modeflag_name}")
                endif()
            endforeach()
        endforeach()
        math(EXPR _modeflag_index "${_modeflag_index} + 1")
    endforeach()
    if(MODEFLAG_MIPC_PLATFORM)
        set(_modeflag_mipc_origin "the libmipc.so found in the target's root, ${MODEFLAG_MIPC_PLATFORM},")
    elseif(_modeflag_runtime_names)
        set(_modeflag_names "${_modeflag_runtime_names}")
        list(REMOVE_DUPLICATES _modeflag_names)
        list(LENGTH _modeflag_names _modeflag_count)
        if(_modeflag_count GREATER 1)
            string(REPLACE ";" ", " _modeflag_runtime_text "${_modeflag_runtime}")
            message(FATAL_ERROR "modeflag: the target's root holds no libmipc.so but more than one platform "
                                "library: ${_modeflag_runtime_text}. Name the one the device has with "
                                "-DMODEFLAG_MIPC_LIBRARY=/path/to/it.")
        endif()
        # The first in the loader's order, as the device loads it.
        list(GET _modeflag_runtime 0 MODEFLAG_MIPC_PLATFORM)
        list(GET _modeflag_runtime_files 0 _modeflag_mipc_file)
        set(_modeflag_mipc_origin "the ${_modeflag_names} found in the target's root, ${MODEFLAG_MIPC_PLATFORM},")
    endif()
endif()

if(NOT MODEFLAG_MIPC_PLATFORM)
    add_subdirectory(stand-in)
    set(MODEFLAG_MIPC_SONAME libmipc.so)
    # A build for a device: what the tool needs there is the platform's.
    if(CMAKE_CROSSCOMPILING OR CMAKE_SYSROOT)
        if(MODEFLAG_MIPC_STAND_IN)
            set(_modeflag_why "MODEFLAG_MIPC_STAND_IN is ON")
            set(_modeflag_remedy "set MODEFLAG_MIPC_STAND_IN=OFF to link the one in the target's root")
        elseif(_modeflag_mipc_roots)
            set(_modeflag_why "no libmipc.so in the folders the loader of the target's root searches: ${_modeflag_mipc_roots_text}")
            set(_modeflag_remedy "put it in the target's root, in its usr/lib or a folder its etc/ld.so.conf names")
        else()
            set(_modeflag_why "the target's root is not known: no CMAKE_SYSROOT or CMAKE_FIND_ROOT_PATH")
            set(_modeflag_remedy "give the sysroot that holds it with -DCMAKE_SYSROOT")
        endif()
        message(WARNING
            "modeflag: linking the stand-in libmipc.so built from stand-in/ (${_modeflag_why}). "
            "On the device the tool will need libmipc.so, its DT_NEEDED; a platform library of another "
            "SONAME (libmipc.so.1, say) does not satisfy it, and the loader refuses the tool. Give the "
            "platform's library with -DMODEFLAG_MIPC_LIBRARY=/path/to/libmipc.so, or ${_modeflag_remedy}.")
    else()
        message(STATUS "modeflag: linking the stand-in libmipc.so built from stand-in/ (never installed)")
    endif()
    return()
endif()

function(_modeflag_platform_library_problem what)
    if(MODEFLAG_MIPC_LIBRARY)
        set(remedy "")
    else()
        set(remedy " (name the platform's library with MODEFLAG_MIPC_LIBRARY, or set MODEFLAG_MIPC_STAND_IN=ON)")
    endif()
    message(FATAL_ERROR "${_modeflag_mipc_origin}: ${what}${remedy}")
endfunction()

if(NOT _modeflag_mipc_file OR NOT EXISTS "${_modeflag_mipc_file}")
    _modeflag_platform_library_problem("no such file")
endif()
get_filename_component(_modeflag_mipc_file "${_modeflag_mipc_file}" ABSOLUTE)
if(IS_DIRECTORY "${_modeflag_mipc_file}")
    _modeflag_platform_library_problem("a folder, not the library file in it")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/elf-facts.cmake)
modeflag_elf_facts("${MODEFLAG_READELF}" "${_modeflag_mipc_file}" _modeflag_elf_)
if(_modeflag_elf_error OR NOT _modeflag_elf_type STREQUAL "DYN")
    _modeflag_platform_library_problem("not a shared library (${_modeflag_elf_error})")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_modeflag_class ELF32)
else()
    set(_modeflag_class ELF64)
endif()
set(_modeflag_found_class "Class: ${_modeflag_elf_class}")
set(_modeflag_found_machine "Machine: ${_modeflag_elf_machine}")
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
    if(_modeflag_elf_float_abi STREQUAL "hard")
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

get_filename_component(_modeflag_file_name "${MODEFLAG_MIPC_PLATFORM}" NAME)
if(NOT _modeflag_elf_soname STREQUAL "")
    set(MODEFLAG_MIPC_SONAME "${_modeflag_elf_soname}")
    set(_modeflag_has_soname TRUE)
elseif(_modeflag_file_name STREQUAL "libmipc.so")
    set(MODEFLAG_MIPC_SONAME libmipc.so)
    set(_modeflag_has_soname FALSE)
else()
    _modeflag_platform_library_problem("it has no SONAME, so the tool would need it by this path; name it libmipc.so")
endif()

add_library(modeflag_mipc SHARED IMPORTED)
set_target_properties(modeflag_mipc PROPERTIES IMPORTED_LOCATION "${_modeflag_mipc_file}")
# A libmipc.so without a SONAME is linked as -lmipc, so that the tool needs
# it as libmipc.so, not by its path. -lmipc takes the first libmipc.so on
# the linker's path, where the toolchain's own folders (the sysroot's
# usr/lib/<triple>) come first and may hold another: so it is taken from a
# folder of its own, holding only a link to this file, named before them.
if(NOT _modeflag_has_soname)
    set(_modeflag_link_dir "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-mipc-link")
    file(REMOVE_RECURSE "${_modeflag_link_dir}")
    file(MAKE_DIRECTORY "${_modeflag_link_dir}")
    file(CREATE_LINK "${_modeflag_mipc_file}" "${_modeflag_link_dir}/libmipc.so" SYMBOLIC)
    set_target_properties(modeflag_mipc PROPERTIES IMPORTED_LOCATION "${_modeflag_link_dir}/libmipc.so"
                                                   IMPORTED_NO_SONAME TRUE)
    target_link_options(modeflag_cpu_flags BEFORE INTERFACE "-L${_modeflag_link_dir}")
endif()

# A vendor's library often versions its symbols (a version script): the
# tool then imports LIB_Set_IPC_int at the version the library defines it
# at, which the contract checks (target_mipc_library in the target's facts)
# and the recording double defines too (tests/cli/double):
# MODEFLAG_MIPC_VERSIONS, the versions it defines, and
# MODEFLAG_MIPC_SYMBOL_VERSION, LIB_Set_IPC_int's (empty: unversioned).
set(MODEFLAG_MIPC_FILE "${_modeflag_mipc_file}")
string(REPLACE " " ";" MODEFLAG_MIPC_VERSIONS "${_modeflag_elf_versions_defined}")
set(MODEFLAG_MIPC_SYMBOL_VERSION "")
string(REPLACE " " ";" _modeflag_exports "${_modeflag_elf_exports}")
foreach(_modeflag_export IN LISTS _modeflag_exports)
    if(_modeflag_export MATCHES "^LIB_Set_IPC_int@@(.+)$"
       OR (_modeflag_export MATCHES "^LIB_Set_IPC_int@([^@].*)$" AND MODEFLAG_MIPC_SYMBOL_VERSION STREQUAL ""))
        set(MODEFLAG_MIPC_SYMBOL_VERSION "${CMAKE_MATCH_1}")
    endif()
endforeach()

# The libraries the platform's library needs in turn, found as the device's
# loader finds them: in its run path, then in the folders of the root's
# loader (those its etc/ld.so.conf names, which GNU ld would match on the
# build machine, not in the root), then beside it, as an SDK keeps a
# vendor's libraries together. One that is in none of them stops configure,
# naming it, rather than the link. The linker is pointed at each, through a
# folder of links named as they are needed (absolute links in the root
# cannot mislead it then), and at the root's loader folders.
if(_modeflag_mipc_roots)
    set(_modeflag_search_roots "${_modeflag_mipc_roots}")
elseif(_modeflag_compiler_root)
    set(_modeflag_search_roots "${_modeflag_compiler_root}")
elseif(NOT CMAKE_CROSSCOMPILING)
    set(_modeflag_search_roots /)
else()
    set(_modeflag_search_roots) # a device whose root is not known
endif()
if(NOT _modeflag_mipc_roots AND _modeflag_search_roots)
    modeflag_root_library_dirs("${_modeflag_search_roots}" _modeflag_mipc_dirs_0)
endif()
if(_modeflag_search_roots)
    set(_modeflag_needs_dir "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-mipc-needs")
    file(REMOVE_RECURSE "${_modeflag_needs_dir}")
    file(MAKE_DIRECTORY "${_modeflag_needs_dir}")
    set(_modeflag_rpath_link "${_modeflag_needs_dir}")
    set(_modeflag_index 0)
    foreach(_modeflag_root IN LISTS _modeflag_search_roots)
        foreach(_modeflag_dir IN LISTS _modeflag_mipc_dirs_${_modeflag_index})
            modeflag_in_root("${_modeflag_root}" "${_modeflag_dir}" _modeflag_real_dir)
            if(IS_DIRECTORY "${_modeflag_real_dir}")
                list(APPEND _modeflag_rpath_link "${_modeflag_real_dir}")
            endif()
        endforeach()
        math(EXPR _modeflag_index "${_modeflag_index} + 1")
    endforeach()
    list(REMOVE_DUPLICATES _modeflag_rpath_link)

    # Breadth first: each library found as "FILE|NEEDED|RUNPATH|ORIGIN", ORIGIN its folder as found.
    get_filename_component(_modeflag_beside "${_modeflag_mipc_file}" DIRECTORY)
    get_filename_component(_modeflag_named_dir "${MODEFLAG_MIPC_PLATFORM}" DIRECTORY)
    set(_modeflag_queue "${_modeflag_mipc_file}|${_modeflag_elf_needed}|${_modeflag_elf_runpath}|${_modeflag_named_dir}")
    set(_modeflag_resolved)
    set(_modeflag_resolved_text)
    while(_modeflag_queue)
        list(POP_FRONT _modeflag_queue _modeflag_entry)
        string(REPLACE "|" ";" _modeflag_entry "${_modeflag_entry}")
        list(GET _modeflag_entry 0 _modeflag_who)
        list(GET _modeflag_entry 1 _modeflag_needed)
        list(GET _modeflag_entry 2 _modeflag_runpath)
        list(GET _modeflag_entry 3 _modeflag_origin_dir)
        string(REPLACE " " ";" _modeflag_needed "${_modeflag_needed}")
        foreach(_modeflag_name IN LISTS _modeflag_needed)
            if(_modeflag_name IN_LIST _modeflag_resolved)
                continue()
            endif()
            # Host folders to look in, as ROOT|DIR pairs ("" ROOT: this machine's).
            set(_modeflag_places)
            string(REPLACE " " ";" _modeflag_runpath_dirs "${_modeflag_runpath}")
            foreach(_modeflag_dir IN LISTS _modeflag_runpath_dirs)
                if(_modeflag_dir MATCHES "^\\$(ORIGIN|{ORIGIN})(.*)$")
                    list(APPEND _modeflag_places "|${_modeflag_origin_dir}${CMAKE_MATCH_2}")
                else()
                    foreach(_modeflag_root IN LISTS _modeflag_search_roots)
                        list(APPEND _modeflag_places "${_modeflag_root}|${_modeflag_dir}")
                    endforeach()
                endif()
            endforeach()
            set(_modeflag_index 0)
            foreach(_modeflag_root IN LISTS _modeflag_search_roots)
                foreach(_modeflag_dir IN LISTS _modeflag_mipc_dirs_${_modeflag_index})
                    list(APPEND _modeflag_places "${_modeflag_root}|${_modeflag_dir}")
                endforeach()
                math(EXPR _modeflag_index "${_modeflag_index} + 1")
            endforeach()
            list(APPEND _modeflag_places "|${_modeflag_beside}" "|${_modeflag_named_dir}")
            modeflag_find_in_places("${_modeflag_places}" "${_modeflag_name}" _modeflag_found _modeflag_found_dir)
            if(NOT _modeflag_found)
                set(_modeflag_searched)
                foreach(_modeflag_place IN LISTS _modeflag_places)
                    string(REPLACE "|" "" _modeflag_place "${_modeflag_place}")
                    list(APPEND _modeflag_searched "${_modeflag_place}")
                endforeach()
                list(REMOVE_DUPLICATES _modeflag_searched)
                string(REPLACE ";" ", " _modeflag_searched "${_modeflag_searched}")
                if(_modeflag_who STREQUAL _modeflag_mipc_file)
                    set(_modeflag_what "it needs ${_modeflag_name}")
                else()
                    set(_modeflag_what "it needs ${_modeflag_who}, which needs ${_modeflag_name}")
                endif()
                _modeflag_platform_library_problem("${_modeflag_what}, which is in none of the folders looked in \
(its run path, the folders the target's loader searches, its own): ${_modeflag_searched}. Put it in the target's \
root, in a folder its etc/ld.so.conf names")
            endif()
            list(APPEND _modeflag_resolved "${_modeflag_name}")
            list(APPEND _modeflag_resolved_text "${_modeflag_name} (${_modeflag_found_dir}/${_modeflag_name})")
            file(CREATE_LINK "${_modeflag_found}" "${_modeflag_needs_dir}/${_modeflag_name}" SYMBOLIC)
            modeflag_elf_facts("${MODEFLAG_READELF}" "${_modeflag_found}" _modeflag_needed_)
            if(_modeflag_needed_error)
                _modeflag_platform_library_problem("it needs ${_modeflag_name}, ${_modeflag_found}, which cannot be read (${_modeflag_needed_error})")
            endif()
            list(APPEND _modeflag_queue "${_modeflag_found}|${_modeflag_needed_needed}|${_modeflag_needed_runpath}|${_modeflag_found_dir}")
        endforeach()
    endwhile()
    foreach(_modeflag_dir IN LISTS _modeflag_rpath_link)
        set_property(TARGET modeflag_mipc APPEND PROPERTY INTERFACE_LINK_OPTIONS "LINKER:-rpath-link,${_modeflag_dir}")
    endforeach()
    string(REPLACE ";" ", " _modeflag_resolved_text "${_modeflag_resolved_text}")
    message(STATUS "modeflag: what the platform's library needs, found as the device's loader finds it: ${_modeflag_resolved_text}")
endif()

if(MODEFLAG_MIPC_LIBRARY)
    message(STATUS "modeflag: linking the platform's libmipc.so: ${MODEFLAG_MIPC_PLATFORM} (SONAME ${MODEFLAG_MIPC_SONAME})")
else()
    if(_modeflag_file_name STREQUAL "libmipc.so")
        set(_modeflag_note "")
    else()
        set(_modeflag_note " (the root has no libmipc.so: the device's own library is linked, by its SONAME)")
    endif()
    message(STATUS "modeflag: linking the platform's ${_modeflag_file_name} found in the target's root: ${MODEFLAG_MIPC_PLATFORM} "
                   "(SONAME ${MODEFLAG_MIPC_SONAME})${_modeflag_note}; MODEFLAG_MIPC_LIBRARY names another, MODEFLAG_MIPC_STAND_IN=ON takes the stand-in")
endif()
