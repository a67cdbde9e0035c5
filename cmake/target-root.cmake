# Target roots: the C library of a Debian release for one ARM ABI, made once
# by cmake/debian-root.sh and kept outside the build folder, so that a fresh
# configure or a deleted build/ does not fetch it again.

set(_modeflag_debian_root_script "${CMAKE_CURRENT_LIST_DIR}/debian-root.sh")

set(MODEFLAG_ROOT_CACHE "" CACHE PATH
    "Folder where fetched target roots are kept between builds; empty: debian-root.sh's default, ~/.cache/modeflag/roots")

# modeflag_target_root(RELEASE ARCH OUT_VAR): sets OUT_VAR to the root of
# Debian RELEASE (bullseye, bookworm) for ARCH (armhf, armel), making it
# first if it is missing.
function(modeflag_target_root release arch out_var)
    execute_process(COMMAND bash "${_modeflag_debian_root_script}" ${release} ${arch} "${MODEFLAG_ROOT_CACHE}"
                    OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
    if(NOT made EQUAL 0 OR NOT EXISTS "${root}/.packages")
        # Failing here, in the toolchain file, stops CMake before it looks
        # for the build program, which it then reports as missing too; it
        # is found here as CMake itself would, so that this message stands
        # alone.
        if(NOT CMAKE_MAKE_PROGRAM)
            if(CMAKE_GENERATOR MATCHES "Ninja")
                find_program(CMAKE_MAKE_PROGRAM NAMES ninja-build ninja samu)
            elseif(CMAKE_GENERATOR MATCHES "Makefiles")
                find_program(CMAKE_MAKE_PROGRAM NAMES gmake make)
            endif()
        endif()
        message(FATAL_ERROR
            "The ${release} ${arch} target root could not be made (see above). To build against "
            "another root, give its folder: -DCMAKE_SYSROOT=/path/to/sdk/sysroot (a vendor SDK's "
            "sysroot, or a root made before); to fetch from another Debian archive, set "
            "MODEFLAG_DEBIAN_MIRROR in the environment.")
    endif()
    set(${out_var} "${root}" PARENT_SCOPE)
endfunction()

# modeflag_loader_root(SYSROOT LOADER OUT_VAR): the folder that holds the
# target's /lib with its dynamic loader, for qemu-arm -L: the sysroot itself,
# or, in a root of Debian's cross packages, its usr/<triple>.
function(modeflag_loader_root sysroot loader out_var)
    file(GLOB cross_roots LIST_DIRECTORIES true "${sysroot}/usr/*-linux-*")
    set(found "${sysroot}")
    if(NOT EXISTS "${sysroot}${loader}")
        foreach(candidate IN LISTS cross_roots)
            if(EXISTS "${candidate}${loader}")
                set(found "${candidate}")
            endif()
        endforeach()
    endif()
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()
