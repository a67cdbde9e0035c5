# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What the target needs on every compile and link line, from the toolchain
# file (empty on a native build or with a build system's own toolchain
# file), put on modeflag_cpu_flags. Target options come after
# CMAKE_CXX_FLAGS on the command line, so the integrator's flags add to
# these and never remove them:
#   - the ABI flags and the keep-to-the-sysroot flags always hold, but
#     -mfloat-abi=soft gives way to the integrator's softfp, the same
#     calling convention;
#   - the processor flags (MODEFLAG_TARGET_CPU_FLAGS) step aside where the
#     integrator's flags (CMAKE_CXX_FLAGS, which CXXFLAGS fills, its
#     per-configuration part, or the compiler command) choose the same
#     thing: gcc refuses a -march beside a -mcpu, the last -mfpu wins, and
#     an -mfpu overrides the FPU of an -march or -mcpu extension (+simd);
#   - the project's path maps step aside for the paths those flags map
#     already (a build system mapping the source folder for its debug
#     packages), and for what they map (macros, debug information).

# The processor flags are the project's toolchain files' (which set the ABI
# flags beside them): a value left in the cache by another toolchain file,
# or handed over with a build's settings, is not the toolchain's choice.
if(NOT DEFINED MODEFLAG_TARGET_ABI_FLAGS)
    set(MODEFLAG_TARGET_CPU_FLAGS "")
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" _modeflag_config)
set(MODEFLAG_INTEGRATOR_FLAGS
    " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_modeflag_config}} ${CMAKE_CXX_COMPILER_ARG1} ")

# modeflag_given(REGEX OUT_VAR): whether the integrator's flags hold a flag
# that matches REGEX (a whole flag).
function(modeflag_given regex out_var)
    if(MODEFLAG_INTEGRATOR_FLAGS MATCHES "[ \t](${regex})[ \t]")
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

add_library(modeflag_cpu_flags INTERFACE)

set(_modeflag_cpu_flags)
separate_arguments(_modeflag_defaults UNIX_COMMAND "${MODEFLAG_TARGET_CPU_FLAGS}")
foreach(flag IN LISTS _modeflag_defaults)
    if(flag MATCHES "^-march=|^-mcpu=")
        set(kind "-march=[^ \t]*|-mcpu=[^ \t]*")
    elseif(flag MATCHES "^-mtune=")
        set(kind "-mtune=[^ \t]*|-mcpu=[^ \t]*")
    elseif(flag MATCHES "^-mfpu=")
        # An -march or -mcpu with an FPU extension chooses the FPU too,
        # which an -mfpu beside it would override.
        set(kind "-mfpu=[^ \t]*|-m(arch|cpu)=[^ \t]*[+](fp|simd|neon|vfp|nofp|nosimd)[^ \t]*")
    elseif(flag MATCHES "^-m(thumb|arm)$")
        set(kind "-mthumb|-marm")
    else()
        set(kind "")
    endif()
    set(replaced FALSE)
    if(kind)
        modeflag_given("${kind}" replaced)
    endif()
    if(replaced)
        message(STATUS "modeflag: ${flag} left out: the flags given choose the same")
    else()
        list(APPEND _modeflag_cpu_flags "${flag}")
    endif()
endforeach()
# The ABI flag holds, but for -mfloat-abi=softfp in place of soft: the
# soft-float calling convention with the FPU's instructions, which an armel
# integrator asks for with its -mfpu.
# A compiler whose own flags choose softfp (an SDK's wrapper puts them
# before every command, where they are not to be read) says so by its
# macros: the FPU's (__ARM_FP) without the soft-float ones or hard-float's
# calling convention.
separate_arguments(_modeflag_abi_defaults UNIX_COMMAND "${MODEFLAG_TARGET_ABI_FLAGS}")
modeflag_given("-mfloat-abi=softfp" _modeflag_softfp)
set(_modeflag_softfp_source "the flags given choose -mfloat-abi=softfp")
if(NOT _modeflag_softfp AND "-mfloat-abi=soft" IN_LIST _modeflag_abi_defaults)
    separate_arguments(_modeflag_own_words UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS}")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_TARGET)
        list(APPEND _modeflag_own_words --target=${CMAKE_CXX_COMPILER_TARGET})
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_modeflag_own_words} -dM -E -x c++ /dev/null
                    RESULT_VARIABLE _modeflag_status OUTPUT_VARIABLE _modeflag_own_macros ERROR_QUIET)
    if(_modeflag_status EQUAL 0 AND _modeflag_own_macros MATCHES "(^|\n)#define __ARM_FP "
       AND NOT _modeflag_own_macros MATCHES "(^|\n)#define __(SOFTFP__|ARM_PCS_VFP) ")
        set(_modeflag_softfp TRUE)
        set(_modeflag_softfp_source "the compiler's own flags choose softfp")
    endif()
endif()
set(_modeflag_abi_flags)
foreach(flag IN LISTS _modeflag_abi_defaults)
    if(flag STREQUAL "-mfloat-abi=soft" AND _modeflag_softfp)
        message(STATUS "modeflag: ${flag} left out: ${_modeflag_softfp_source}, the same calling convention")
    else()
        list(APPEND _modeflag_abi_flags "${flag}")
    endif()
endforeach()
# MODEFLAG_CPU_FLAGS: the processor and ABI flags the build uses, for what
# asks the compiler outside CMake's own rules (the target's facts).
set(MODEFLAG_CPU_FLAGS ${_modeflag_cpu_flags} ${_modeflag_abi_flags})
# The same processor and ABI at link time, where gcc picks its libraries by them.
target_compile_options(modeflag_cpu_flags INTERFACE ${MODEFLAG_CPU_FLAGS} ${MODEFLAG_TOOLCHAIN_COMPILE_OPTIONS})
target_link_options(modeflag_cpu_flags INTERFACE ${MODEFLAG_CPU_FLAGS} ${MODEFLAG_TOOLCHAIN_LINK_OPTIONS})

# The compiler as the targets run it, for what configure and the tests run
# outside CMake's own rules (probes, -print-* questions, a test's library):
# its command and flags, clang's --target, the sysroot, and the flags above.
# MODEFLAG_TARGET_DRIVER_FLAGS tell the compiler the target and the
# sysroot, as CMake does after the integrator's flags.
set(MODEFLAG_TARGET_DRIVER_FLAGS)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_TARGET)
    list(APPEND MODEFLAG_TARGET_DRIVER_FLAGS --target=${CMAKE_CXX_COMPILER_TARGET})
endif()
if(CMAKE_SYSROOT)
    list(APPEND MODEFLAG_TARGET_DRIVER_FLAGS "--sysroot=${CMAKE_SYSROOT}")
endif()
separate_arguments(_modeflag_given_words UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS}")
set(MODEFLAG_TARGET_COMPILER ${CMAKE_CXX_COMPILER} ${_modeflag_given_words} ${MODEFLAG_TARGET_DRIVER_FLAGS}
    ${MODEFLAG_CPU_FLAGS} ${MODEFLAG_TOOLCHAIN_COMPILE_OPTIONS} ${MODEFLAG_TOOLCHAIN_LINK_OPTIONS})

# What code the compiler makes, asked of the compiler (a vendor's triple
# does not always tell: hard-float EABI compilers named *-gnueabi exist):
# MODEFLAG_TARGET_IS_ARM and MODEFLAG_TARGET_IS_HARD_FLOAT.
# One run of its preprocessor says both; a try_compile for each would build
# a project of its own, at every configure of every copy the tests make.
execute_process(COMMAND ${MODEFLAG_TARGET_COMPILER} -dM -E -x c++ /dev/null RESULT_VARIABLE _modeflag_status
                OUTPUT_VARIABLE _modeflag_macros ERROR_VARIABLE _modeflag_error)
if(NOT _modeflag_status EQUAL 0)
    message(FATAL_ERROR "modeflag: the compiler does not tell its predefined macros "
                        "(${MODEFLAG_TARGET_COMPILER} -dM -E -x c++ /dev/null): ${_modeflag_error}")
endif()
set(MODEFLAG_TARGET_IS_ARM FALSE)
set(MODEFLAG_TARGET_IS_HARD_FLOAT FALSE)
if(_modeflag_macros MATCHES "(^|\n)#define __arm__ 1(\n|$)")
    set(MODEFLAG_TARGET_IS_ARM TRUE)
    if(_modeflag_macros MATCHES "(^|\n)#define __ARM_PCS_VFP 1(\n|$)")
        set(MODEFLAG_TARGET_IS_HARD_FLOAT TRUE)
    endif()
endif()

# A toolchain file that names the compilers but no CMAKE_SYSTEM_NAME
# leaves CMake building for the host, while the compiler makes ARM code:
# the build would take the host's rules (no emulator, the host's
# libraries, the stand-in), and its binary would not load on the device.
if(MODEFLAG_TARGET_IS_ARM AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(arm|ARM)")
    message(FATAL_ERROR "modeflag: the compiler (${CMAKE_CXX_COMPILER}) makes ARM code, but CMake builds for this "
                        "${CMAKE_HOST_SYSTEM_PROCESSOR} host: the toolchain file (${CMAKE_TOOLCHAIN_FILE}) sets no "
                        "CMAKE_SYSTEM_NAME. Add set(CMAKE_SYSTEM_NAME Linux) and set(CMAKE_SYSTEM_PROCESSOR arm) "
                        "to it, or build with -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-armhf.cmake.")
endif()

# The folders are mapped out of the debug information, so that the same
# source built in another folder gives the same binary. A map of the
# integrator's wins for the paths it covers (a build system's debug
# packages name the sources where it puts them): the compiler takes the
# last map that matches, and these come after the integrator's flags, so
# the project's map of a folder steps aside where one of the integrator's
# maps that folder, a folder above it or one inside it, for what that map
# maps (-fmacro-prefix-map: the macros alone, -fdebug-prefix-map: the debug
# information alone, -ffile-prefix-map: both).
string(REGEX MATCHALL "[ \t]['\"]?-f(debug|file|macro)-prefix-map=[^ \t'\"]*" _modeflag_given_maps
       "${MODEFLAG_INTEGRATOR_FLAGS}")
set(_modeflag_maps)
foreach(map IN ITEMS "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build"
                     ${MODEFLAG_TOOLCHAIN_PATH_MAPS})
    string(REGEX REPLACE "^-f[a-z]+-prefix-map=([^=]*)=.*$" "\\1" old "${map}")
    string(REGEX REPLACE "^-f[a-z]+-prefix-map=[^=]*=" "" new "${map}")
    set(old_folder "${old}")
    if(NOT old_folder MATCHES "/$")
        string(APPEND old_folder "/")
    endif()
    set(debug TRUE)
    set(macro TRUE)
    foreach(given IN LISTS _modeflag_given_maps)
        string(REGEX REPLACE "^[ \t]['\"]?-f([a-z]+)-prefix-map=([^=]*)=?.*$" "\\1;\\2" given "${given}")
        list(GET given 0 kind)
        list(GET given 1 given_old)
        string(LENGTH "${given_old}" given_length)
        string(LENGTH "${old_folder}" old_length)
        string(SUBSTRING "${old_folder}" 0 ${given_length} old_head)
        string(SUBSTRING "${given_old}" 0 ${old_length} given_head)
        if(NOT given_old STREQUAL "" AND (old_head STREQUAL given_old OR given_head STREQUAL old_folder))
            if(NOT kind STREQUAL "macro")
                set(debug FALSE)
            endif()
            if(NOT kind STREQUAL "debug")
                set(macro FALSE)
            endif()
        endif()
    endforeach()
    if(debug AND macro)
        list(APPEND _modeflag_maps "-ffile-prefix-map=${old}=${new}")
    elseif(debug)
        list(APPEND _modeflag_maps "-fdebug-prefix-map=${old}=${new}")
    elseif(macro)
        list(APPEND _modeflag_maps "-fmacro-prefix-map=${old}=${new}")
    endif()
    if(debug AND NOT macro)
        message(STATUS "modeflag: the flags given map ${old} in the macros; the project's map of it is kept for the debug information")
    elseif(macro AND NOT debug)
        message(STATUS "modeflag: the flags given map ${old} in the debug information; the project's map of it is kept for the macros")
    elseif(NOT debug)
        message(STATUS "modeflag: the flags given map ${old}; the project's map of it is left out")
    endif()
endforeach()
# On the link line too: under -flto the code and its debug information
# are made there.
target_compile_options(modeflag_cpu_flags INTERFACE ${_modeflag_maps})
target_link_options(modeflag_cpu_flags INTERFACE ${_modeflag_maps})
