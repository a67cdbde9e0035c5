# The libmipc.so the tool links against: the platform's, the one
# MODEFLAG_MIPC_LIBRARY names or else the one in the target's root (its
# libmipc.so, else its runtime library alone, libmipc.so.1, as a device
# image holds it), or the stand-in built from stand-in/ when there is none (or
# MODEFLAG_MIPC_STAND_IN asks for it).
#
# Sets MODEFLAG_MIPC_PLATFORM (the platform library's file; empty: the
# stand-in) and MODEFLAG_MIPC_SONAME (the name the tool's DT_NEEDED carries
# and the device's loader looks for), and makes the target modeflag_mipc.
#
# The platform's library is checked at configure time (it exists, and is a
# shared library for the target) and imported. A vendor's library is often
# a link to a versioned file (libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3,
# SONAME libmipc.so.1); one without a SONAME must be named libmipc.so,
# which is then the name.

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

set(MODEFLAG_MIPC_PLATFORM "")
if(MODEFLAG_MIPC_LIBRARY)
    set(MODEFLAG_MIPC_PLATFORM "${MODEFLAG_MIPC_LIBRARY}")
    set(_modeflag_mipc_origin "MODEFLAG_MIPC_LIBRARY is ${MODEFLAG_MIPC_LIBRARY}")
    if(MODEFLAG_MIPC_STAND_IN)
        message(WARNING "modeflag: MODEFLAG_MIPC_STAND_IN is ignored: MODEFLAG_MIPC_LIBRARY names the platform's library")
    endif()
elseif(_modeflag_mipc_roots AND NOT MODEFLAG_MIPC_STAND_IN)
    # Searched afresh at every configure, and kept out of the cache, so that
    # a library added to or removed from the root, or another root, is
    # followed. Only inside the root, whatever the toolchain file's mode:
    # the same name among the build machine's libraries is not the device's,
    # and CMake keeps a CMAKE_PREFIX_PATH that it cannot re-root as it is, so
    # what is found is held to the root as well. libmipc.so by its full
    # name: a static libmipc.a is not what the device loads.
    unset(_modeflag_mipc_in_root CACHE)
    find_library(_modeflag_mipc_in_root NAMES libmipc.so ONLY_CMAKE_FIND_ROOT_PATH)
    set(_modeflag_mipc_found "${_modeflag_mipc_in_root}")
    unset(_modeflag_mipc_in_root CACHE)
    unset(_modeflag_mipc_in_root)
    if(_modeflag_mipc_found)
        get_filename_component(_modeflag_real "${_modeflag_mipc_found}" REALPATH)
        set(_modeflag_inside FALSE)
        foreach(_modeflag_root IN LISTS _modeflag_mipc_roots)
            get_filename_component(_modeflag_root "${_modeflag_root}" REALPATH)
            string(LENGTH "${_modeflag_root}/" _modeflag_length)
            string(SUBSTRING "${_modeflag_real}" 0 ${_modeflag_length} _modeflag_head)
            if(_modeflag_head STREQUAL "${_modeflag_root}/" OR _modeflag_root STREQUAL "/")
                set(_modeflag_inside TRUE)
            endif()
        endforeach()
        if(NOT _modeflag_inside)
            message(STATUS "modeflag: ${_modeflag_mipc_found} is outside the target's root "
                           "(${_modeflag_mipc_roots_text}), so it is not taken for the device's library")
            set(_modeflag_mipc_found "")
        endif()
    endif()
    if(_modeflag_mipc_found)
        set(MODEFLAG_MIPC_PLATFORM "${_modeflag_mipc_found}")
        set(_modeflag_mipc_origin "the libmipc.so found in the target's root, ${_modeflag_mipc_found},")
    else()
        # A device image's root holds the runtime library alone, named by its
        # SONAME (libmipc.so.1), without the development link: that is the
        # library the tool will load there, so it is the one linked.
        set(_modeflag_runtime)
        set(_modeflag_runtime_names)
        foreach(_modeflag_root IN LISTS _modeflag_mipc_roots)
            foreach(_modeflag_folder IN ITEMS usr/lib/*-linux-* lib/*-linux-* usr/lib lib)
                file(GLOB _modeflag_candidates "${_modeflag_root}/${_modeflag_folder}/libmipc.so.*")
                foreach(_modeflag_candidate IN LISTS _modeflag_candidates)
                    get_filename_component(_modeflag_name "${_modeflag_candidate}" NAME)
                    if(_modeflag_name MATCHES "^libmipc\\.so\\.[0-9]+$" AND NOT IS_DIRECTORY "${_modeflag_candidate}")
                        list(APPEND _modeflag_runtime "${_modeflag_candidate}")
                        list(APPEND _modeflag_runtime_names "${_modeflag_name}")
                    endif()
                endforeach()
            endforeach()
        endforeach()
        if(_modeflag_runtime_names)
            list(REMOVE_DUPLICATES _modeflag_runtime_names)
            list(LENGTH _modeflag_runtime_names _modeflag_count)
            if(_modeflag_count GREATER 1)
                string(REPLACE ";" ", " _modeflag_runtime_text "${_modeflag_runtime}")
                message(FATAL_ERROR "modeflag: the target's root holds no libmipc.so but more than one platform "
                                    "library: ${_modeflag_runtime_text}. Name the one the device has with "
                                    "-DMODEFLAG_MIPC_LIBRARY=/path/to/it.")
            endif()
            list(GET _modeflag_runtime 0 MODEFLAG_MIPC_PLATFORM)
            set(_modeflag_mipc_origin "the ${_modeflag_runtime_names} found in the target's root, ${MODEFLAG_MIPC_PLATFORM},")
        endif()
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
            set(_modeflag_why "no libmipc.so in the target's root: ${_modeflag_mipc_roots_text}")
            set(_modeflag_remedy "put it in the target's root (its usr/lib)")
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

if(NOT EXISTS "${MODEFLAG_MIPC_PLATFORM}")
    _modeflag_platform_library_problem("no such file")
endif()
if(IS_DIRECTORY "${MODEFLAG_MIPC_PLATFORM}")
    _modeflag_platform_library_problem("a folder, not the library file in it")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/elf-facts.cmake)
modeflag_elf_facts("${MODEFLAG_READELF}" "${MODEFLAG_MIPC_PLATFORM}" _modeflag_elf_)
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
set_target_properties(modeflag_mipc PROPERTIES IMPORTED_LOCATION "${MODEFLAG_MIPC_PLATFORM}")
# A libmipc.so without a SONAME is linked as -lmipc, so that the tool needs
# it as libmipc.so, not by its path. -lmipc takes the first libmipc.so on
# the linker's path, where the toolchain's own folders (the sysroot's
# usr/lib/<triple>) come first and may hold another: so it is taken from a
# folder of its own, holding only a link to this file, named before them.
if(NOT _modeflag_has_soname)
    set(_modeflag_link_dir "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-mipc-link")
    file(REMOVE_RECURSE "${_modeflag_link_dir}")
    file(MAKE_DIRECTORY "${_modeflag_link_dir}")
    get_filename_component(_modeflag_absolute "${MODEFLAG_MIPC_PLATFORM}" ABSOLUTE)
    file(CREATE_LINK "${_modeflag_absolute}" "${_modeflag_link_dir}/libmipc.so" SYMBOLIC)
    set_target_properties(modeflag_mipc PROPERTIES IMPORTED_LOCATION "${_modeflag_link_dir}/libmipc.so"
                                                   IMPORTED_NO_SONAME TRUE)
    target_link_options(modeflag_cpu_flags BEFORE INTERFACE "-L${_modeflag_link_dir}")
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
