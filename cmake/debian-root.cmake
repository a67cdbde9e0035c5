# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Target roots: the C library of a Debian release for one target (a root set
# of cmake/targets.tab), made once by cmake/debian-root.sh and kept outside
# the build folder, so that a fresh configure or a deleted build/ does not
# fetch it again.

set(_modeflag_debian_root_script "${CMAKE_CURRENT_LIST_DIR}/debian-root.sh")

set(MODEFLAG_ROOT_CACHE "" CACHE PATH
    "Folder where fetched target roots are kept between builds; empty: debian-root.sh's default (debian-root.sh --cache-dir)")

# modeflag_toolchain_stops(): before a FATAL_ERROR of a toolchain file.
# Failing there stops CMake before it looks for the build program, which it
# then reports as missing too; it is found here as CMake itself would, so
# that the message stands alone.
macro(modeflag_toolchain_stops)
    if(NOT CMAKE_MAKE_PROGRAM)
        if(CMAKE_GENERATOR MATCHES "Ninja")
            find_program(CMAKE_MAKE_PROGRAM NAMES ninja-build ninja samu)
        elseif(CMAKE_GENERATOR MATCHES "Makefiles")
            find_program(CMAKE_MAKE_PROGRAM NAMES gmake make)
        endif()
    endif()
endmacro()

# modeflag_target_root(RELEASE SET OUT_VAR): sets OUT_VAR to the root of
# Debian RELEASE (bullseye, bookworm) for SET (a root set or Debian
# architecture of cmake/targets.tab), making it first if it is missing.
# Asked once per configure for each root: CMake reads the toolchain file,
# which asks, twice, and the tests ask for the releases they run on.
function(modeflag_target_root release arch out_var)
    set(kept "_MODEFLAG_TARGET_ROOT|${release}|${arch}|${MODEFLAG_ROOT_CACHE}")
    get_property(root GLOBAL PROPERTY "${kept}")
    if(root AND EXISTS "${root}/.packages")
        set(${out_var} "${root}" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND bash "${_modeflag_debian_root_script}" ${release} ${arch} "${MODEFLAG_ROOT_CACHE}"
                    OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
    if(NOT made EQUAL 0 OR NOT EXISTS "${root}/.packages")
        modeflag_toolchain_stops()
        message(FATAL_ERROR
            "The ${release} ${arch} target root could not be made (see above). To build against "
            "another root, give its folder: -DCMAKE_SYSROOT=/path/to/sdk/sysroot (a vendor SDK's "
            "sysroot, or a root made before); to fetch from another Debian archive, set "
            "MODEFLAG_DEBIAN_MIRROR in the environment.")
    endif()
    set_property(GLOBAL PROPERTY "${kept}" "${root}")
    set(${out_var} "${root}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/in-root.cmake)

# modeflag_loader_root(SYSROOT LOADER OUT_VAR): the folder that holds the
# target's /lib with its dynamic loader, for qemu-arm -L: the sysroot itself,
# or, in a root of Debian's cross packages, its usr/<triple>. The loader's
# links are followed in the root, as the device follows them.
function(modeflag_loader_root sysroot loader out_var)
    file(GLOB cross_roots LIST_DIRECTORIES true "${sysroot}/usr/*-linux-*")
    set(found "${sysroot}")
    modeflag_in_root("${sysroot}" "${loader}" in_sysroot)
    if(NOT in_sysroot)
        foreach(candidate IN LISTS cross_roots)
            modeflag_in_root("${candidate}" "${loader}" in_candidate)
            if(in_candidate)
                set(found "${candidate}")
            endif()
        endforeach()
    endif()
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# modeflag_root_tool_file(ROOT PATH WHAT OUT_VAR): PATH of ROOT (as the device
# names it), which the build machine's linker and emulator open themselves;
# empty if the root has none. One the root holds only through an absolute
# link stops configure: those tools would follow the link out of the root.
function(modeflag_root_tool_file root path what out_var)
    modeflag_in_root("${root}" "${path}" real link)
    if(real AND link)
        string(REGEX REPLACE " -> .*" "" through "${link}")
        string(REGEX REPLACE ".* -> " "" target "${link}")
        if(through STREQUAL path)
            set(link "is a link to ${target}")
        else()
            set(link "is reached through ${through}, a link to ${target}")
        endif()
        modeflag_toolchain_stops()
        message(FATAL_ERROR
            "modeflag: in the sysroot ${root}, ${what} ${path} ${link}, an absolute link: "
            "on the device it names the root's own file, but this machine's linker and emulator follow it "
            "into this machine's /, outside the sysroot. Make the sysroot's links relative (the Debian package "
            "symlinks does so: symlinks -rc ${root}), as a root made by cmake/debian-root.sh has them.")
    endif()
    set(${out_var} "${real}" PARENT_SCOPE)
endfunction()

# modeflag_target_root_setting(DEFAULT LOADER): MODEFLAG_TARGET_ROOT, the
# folder holding the target's loader and C library for the emulator's -L,
# DEFAULT unless given. A root this file chose follows DEFAULT when that
# changes (a changed root maker makes its roots in new folders); one given
# that has gone stops configure with its name. The build runs configure
# again when the loader goes (which makes a pinned root again), and ctest
# says so rather than run every target program into qemu's "Could not
# open" the loader.
function(modeflag_target_root_setting default loader)
    set(MODEFLAG_TARGET_ROOT "${default}" CACHE PATH
        "Folder holding the target's dynamic loader and C library, for the emulator's -L")
    get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
    if(in_try_compile) # the project's configure has decided
        return()
    endif()
    set(root "$CACHE{MODEFLAG_TARGET_ROOT}")
    if(NOT root STREQUAL default)
        if(DEFINED CACHE{_MODEFLAG_TARGET_ROOT_CHOSEN} AND root STREQUAL "$CACHE{_MODEFLAG_TARGET_ROOT_CHOSEN}")
            set(root "${default}")
            set_property(CACHE MODEFLAG_TARGET_ROOT PROPERTY VALUE "${root}")
        elseif(NOT EXISTS "${root}${loader}")
            message(FATAL_ERROR
                "MODEFLAG_TARGET_ROOT is ${root}, which holds no ${loader}: the root this build folder was "
                "configured with has gone. Configure afresh (cmake --fresh, or cmake --preset NAME --fresh), "
                "which takes the pinned root again, or give a root that holds the loader: "
                "-DMODEFLAG_TARGET_ROOT=/path/to/root")
        endif()
    endif()
    if(NOT EXISTS "${root}${loader}")
        message(WARNING "The target root ${root} holds no ${loader}, the loader declared for the target "
                        "(cmake/targets.tab): the target's programs cannot be run with it")
    endif()
    set(_MODEFLAG_TARGET_ROOT_CHOSEN "${default}" CACHE INTERNAL "The MODEFLAG_TARGET_ROOT this file chose")
    set(MODEFLAG_TARGET_ROOT "${root}" PARENT_SCOPE)

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${root}${loader}")
    set(check "${CMAKE_BINARY_DIR}/CMakeFiles/modeflag-target-root.cmake")
    file(WRITE "${check}"
        "if(NOT EXISTS [==[${root}${loader}]==])\n"
        "    message(FATAL_ERROR [==[The target root ${root} has gone, or holds no ${loader}: "
        "build again (cmake --build), which makes a pinned root again or says what to do, or configure afresh "
        "(cmake --fresh).]==])\n"
        "endif()\n")
    get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    if(NOT check IN_LIST includes)
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${check}")
    endif()
endfunction()
