# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What the tests expect of a binary for the configured target, asked of the
# target itself, once, and written to target-facts.sh in the build folder,
# which every check reads (the contract, the staged install, the package,
# the device): a probe is compiled and linked with the compiler, its
# arguments, the integrator's flags and the linker flags, and read with
# cmake/elf-facts.sh.
#
#   - the loader, the C library's SONAME and whether it versions its
#     symbols: from the linked probe;
#   - the newest GLIBC_ version the target's C library defines (the
#     ceiling): from that library, found in the sysroot;
#   - the FPU, SIMD extension, processor and instruction set: from the
#     probe's object, compiled with the flags the tool is compiled with:
#     the integrator's, then the processor and ABI flags the build uses
#     (MODEFLAG_CPU_FLAGS, cmake/cpu-flags.cmake, where the integrator's
#     have taken the place of the defaults of the same kind). A flag on the
#     tool alone then shows as a difference. MODEFLAG_CONTRACT_FPU names
#     the FPU instead (by default the FPU of the row of cmake/targets.tab
#     that the build names, MODEFLAG_ROW_FPU).
#
# The sysroot is CMAKE_SYSROOT, else a --sysroot in the flags given, else
# the one the compiler reports (gcc), else Debian's cross compilers' own
# /usr/<triple>. It is known here as MODEFLAG_FACTS_SYSROOT.

set(_modeflag_facts_dir "${PROJECT_BINARY_DIR}/CMakeFiles/modeflag-target-facts")
file(MAKE_DIRECTORY "${_modeflag_facts_dir}")
string(TOUPPER "${CMAKE_BUILD_TYPE}" _modeflag_facts_config)
separate_arguments(_modeflag_compiler_words UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
separate_arguments(_modeflag_cxx_flag_words UNIX_COMMAND
                   "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_modeflag_facts_config}}")
separate_arguments(_modeflag_link_flag_words UNIX_COMMAND
                   "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_modeflag_facts_config}}")

set(MODEFLAG_FACTS_SYSROOT "${CMAKE_SYSROOT}")
if(NOT MODEFLAG_FACTS_SYSROOT)
    set(_modeflag_next_is_sysroot FALSE)
    foreach(word IN LISTS _modeflag_compiler_words _modeflag_cxx_flag_words)
        if(_modeflag_next_is_sysroot)
            set(MODEFLAG_FACTS_SYSROOT "${word}")
            set(_modeflag_next_is_sysroot FALSE)
        elseif(word MATCHES "^--sysroot=(.*)$")
            set(MODEFLAG_FACTS_SYSROOT "${CMAKE_MATCH_1}")
        elseif(word STREQUAL "--sysroot")
            set(_modeflag_next_is_sysroot TRUE)
        endif()
    endforeach()
endif()
if(NOT MODEFLAG_FACTS_SYSROOT AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    execute_process(COMMAND ${MODEFLAG_TARGET_COMPILER} -print-sysroot RESULT_VARIABLE _modeflag_result
                    OUTPUT_VARIABLE _modeflag_printed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_modeflag_result EQUAL 0 AND IS_DIRECTORY "${_modeflag_printed}" AND NOT _modeflag_printed STREQUAL "/")
        set(MODEFLAG_FACTS_SYSROOT "${_modeflag_printed}")
    endif()
endif()
if(NOT MODEFLAG_FACTS_SYSROOT AND MODEFLAG_TARGET_IS_ARM AND CMAKE_LIBRARY_ARCHITECTURE
   AND IS_DIRECTORY "/usr/${CMAKE_LIBRARY_ARCHITECTURE}")
    set(MODEFLAG_FACTS_SYSROOT "/usr/${CMAKE_LIBRARY_ARCHITECTURE}")
endif()

# The compiler as the integrator gave it, told the target and the sysroot.
set(_modeflag_probe_compiler ${CMAKE_CXX_COMPILER} ${MODEFLAG_TARGET_DRIVER_FLAGS})
set(_modeflag_probe_flags ${_modeflag_compiler_words} ${_modeflag_cxx_flag_words} ${MODEFLAG_CPU_FLAGS}
                          ${MODEFLAG_TOOLCHAIN_COMPILE_OPTIONS} ${MODEFLAG_TOOL_COMPILE_OPTIONS})
file(WRITE "${_modeflag_facts_dir}/probe.cpp" "#include <stdio.h>\nint main(void) { return puts(\"\") < 0; }\n")
execute_process(COMMAND ${_modeflag_probe_compiler} ${_modeflag_probe_flags} -c probe.cpp -o probe.o
                WORKING_DIRECTORY "${_modeflag_facts_dir}" RESULT_VARIABLE _modeflag_compiled
                ERROR_VARIABLE _modeflag_probe_errors)
execute_process(COMMAND ${_modeflag_probe_compiler} ${_modeflag_probe_flags} ${_modeflag_link_flag_words}
                        ${MODEFLAG_TOOLCHAIN_LINK_OPTIONS} ${MODEFLAG_TOOL_LINK_OPTIONS} probe.o -o probe
                WORKING_DIRECTORY "${_modeflag_facts_dir}" RESULT_VARIABLE _modeflag_linked
                ERROR_VARIABLE _modeflag_probe_errors)
if(NOT _modeflag_compiled EQUAL 0 OR NOT _modeflag_linked EQUAL 0)
    message(FATAL_ERROR "modeflag: the probe of the target could not be built, so the tests cannot know "
                        "what to expect of the binary:\n${_modeflag_probe_errors}")
endif()

# The compiler's own choices, for what no flag given chooses: a program
# compiled by the compiler alone, told only the target and the sysroot.
file(WRITE "${_modeflag_facts_dir}/bare.c" "int main(void) { return 0; }\n")
execute_process(COMMAND ${_modeflag_probe_compiler} -x c -c bare.c -o bare.o
                WORKING_DIRECTORY "${_modeflag_facts_dir}" RESULT_VARIABLE _modeflag_bare_compiled
                ERROR_VARIABLE _modeflag_probe_errors)
if(NOT _modeflag_bare_compiled EQUAL 0)
    message(FATAL_ERROR "modeflag: the compiler alone (${_modeflag_probe_compiler}) could not compile a "
                        "program, so the tests cannot know what it chooses by default:\n${_modeflag_probe_errors}")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/elf-facts.cmake)
# modeflag_target_elf_facts(FILE PREFIX): the facts of an ELF file as variables PREFIX<key>.
macro(modeflag_target_elf_facts file prefix)
    modeflag_elf_facts("${MODEFLAG_READELF}" "${file}" ${prefix})
    if(${prefix}error)
        message(FATAL_ERROR "modeflag: cannot read ${file}: ${${prefix}error}")
    endif()
endmacro()
modeflag_target_elf_facts("${_modeflag_facts_dir}/probe" _modeflag_probe_)
modeflag_target_elf_facts("${_modeflag_facts_dir}/probe.o" _modeflag_object_)
modeflag_target_elf_facts("${_modeflag_facts_dir}/bare.o" _modeflag_bare_)

# The facts the tests' registration reads: the loader, the C library's
# SONAME, the instruction set (thumb, arm), the FPU and SIMD as the build
# attributes name them (VFPv3-D16, NEONv1, ...; empty: none), the linker
# (lld, or empty), and whether the C library versions its symbols (glibc
# does, musl does not).
set(MODEFLAG_TARGET_LIBC "${_modeflag_probe_needed}")
set(MODEFLAG_FACTS_LOADER "${_modeflag_probe_interpreter}")
set(MODEFLAG_TARGET_ISA "${_modeflag_object_isa}")
if(NOT MODEFLAG_TARGET_ISA) # an -flto object holds no code: the linked probe's
    set(MODEFLAG_TARGET_ISA "${_modeflag_probe_isa}")
endif()
set(MODEFLAG_TARGET_FP_ARCH "${_modeflag_object_fp_arch}")
set(MODEFLAG_TARGET_SIMD "${_modeflag_object_simd_arch}")
set(MODEFLAG_TARGET_LINKER "${_modeflag_probe_linker}")
set(MODEFLAG_TARGET_GLIBC ${_modeflag_probe_versions_required})
# The file of the C library where the device's loader would find it.
if(MODEFLAG_TARGET_ROOT)
    set(_modeflag_libc_root "${MODEFLAG_TARGET_ROOT}")
else()
    set(_modeflag_libc_root "${MODEFLAG_FACTS_SYSROOT}")
endif()
# The loader's folders in its order, as the platform library is found
# (cmake/in-root.cmake), each file's links followed in the root as the
# device follows them.
set(MODEFLAG_TARGET_LIBC_FILE "")
include(${PROJECT_SOURCE_DIR}/cmake/in-root.cmake)
string(REGEX REPLACE "/+$" "" _modeflag_base "${_modeflag_libc_root}")
modeflag_root_library_dirs("${_modeflag_base}" _modeflag_libc_dirs)
list(TRANSFORM _modeflag_libc_dirs PREPEND "${_modeflag_base}|")
modeflag_find_in_places("${_modeflag_libc_dirs}" "${MODEFLAG_TARGET_LIBC}" _modeflag_libc_real _modeflag_libc_dir)
if(_modeflag_libc_real)
    set(MODEFLAG_TARGET_LIBC_FILE "${_modeflag_libc_dir}/${MODEFLAG_TARGET_LIBC}")
endif()
set(_modeflag_libc_defined "")
if(MODEFLAG_TARGET_LIBC_FILE)
    modeflag_target_elf_facts("${_modeflag_libc_real}" _modeflag_libc_)
    set(_modeflag_libc_defined "${_modeflag_libc_glibc_defined}")
endif()
set(MODEFLAG_GLIBC_CEILING "" CACHE STRING
    "Newest GLIBC_ symbol version the binary may require; empty: the newest the target's C library defines")
if(MODEFLAG_GLIBC_CEILING)
    set(_modeflag_ceiling "${MODEFLAG_GLIBC_CEILING}")
    set(_modeflag_ceiling_source "MODEFLAG_GLIBC_CEILING")
else()
    set(_modeflag_ceiling "${_modeflag_libc_defined}")
    set(_modeflag_ceiling_source "${MODEFLAG_TARGET_LIBC_FILE}")
endif()

set(MODEFLAG_CONTRACT_FPU "${MODEFLAG_ROW_FPU}" CACHE STRING
    "FPU the binary may use, as -mfpu names it (vfpv3-d16, neon, neon-vfpv4, ..., none); empty: what the target's flags choose")
set(_modeflag_flags_shown ${_modeflag_compiler_words} ${_modeflag_cxx_flag_words} ${MODEFLAG_CPU_FLAGS})
list(FILTER _modeflag_flags_shown INCLUDE REGEX "^-m")
string(JOIN " " _modeflag_flags_shown ${_modeflag_flags_shown})
if(NOT _modeflag_flags_shown)
    set(_modeflag_flags_shown "none: the compiler's defaults")
endif()

# The facts, as shell assignments.
set(_modeflag_facts "# What a binary for this target must be, read by configure (tests/contract/facts.cmake).\n")
function(_modeflag_fact name value)
    string(REPLACE "'" "'\\''" value "${value}")
    set(_modeflag_facts "${_modeflag_facts}${name}='${value}'\n" PARENT_SCOPE)
endfunction()
_modeflag_fact(target_arch "${MODEFLAG_DEB_ARCHITECTURE}")
_modeflag_fact(target_arch_declared "${MODEFLAG_TARGET_ARCH}")
_modeflag_fact(target_loader "${_modeflag_probe_interpreter}")
_modeflag_fact(target_loader_declared "${MODEFLAG_TARGET_LOADER}")
_modeflag_fact(target_libc "${MODEFLAG_TARGET_LIBC}")
_modeflag_fact(target_mipc_soname "${MODEFLAG_MIPC_SONAME}")
_modeflag_fact(target_mipc_library "${MODEFLAG_MIPC_FILE}") # the platform's, its links followed; empty: the stand-in
_modeflag_fact(target_libc_file "${MODEFLAG_TARGET_LIBC_FILE}")
_modeflag_fact(target_libc_versions "${MODEFLAG_TARGET_GLIBC}")
_modeflag_fact(target_glibc_ceiling "${_modeflag_ceiling}")
_modeflag_fact(target_glibc_ceiling_source "${_modeflag_ceiling_source}")
_modeflag_fact(target_fp_arch "${MODEFLAG_TARGET_FP_ARCH}")
_modeflag_fact(target_simd_arch "${MODEFLAG_TARGET_SIMD}")
_modeflag_fact(target_cpu_name "${_modeflag_object_cpu_name}")
_modeflag_fact(target_isa "${MODEFLAG_TARGET_ISA}")
_modeflag_fact(target_flags "${_modeflag_flags_shown}")
# What the binary must be, as the flags were given, for the contract to
# read on its own (tests/contract/given-flags.sh), and what the compiler
# chooses where they choose nothing: never what the build made of them.
if(DEFINED MODEFLAG_TARGET_ABI_FLAGS)
    _modeflag_fact(target_row_flags "$CACHE{MODEFLAG_TARGET_CPU_FLAGS} ${MODEFLAG_TARGET_ABI_FLAGS}")
else()
    _modeflag_fact(target_row_flags "")
endif()
_modeflag_fact(target_given_flags
               "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_modeflag_facts_config}}")
_modeflag_fact(target_default_isa "${_modeflag_bare_isa}")
_modeflag_fact(target_default_fp_arch "${_modeflag_bare_fp_arch}")
_modeflag_fact(target_default_simd_arch "${_modeflag_bare_simd_arch}")
_modeflag_fact(target_default_float_abi "${_modeflag_bare_float_abi}")
_modeflag_fact(target_contract_fpu "${MODEFLAG_CONTRACT_FPU}")
# The build removes the compiler's .comment where it found an objcopy
# (cmake/binutils.cmake).
if(MODEFLAG_OBJCOPY)
    _modeflag_fact(target_comment_removed yes)
else()
    _modeflag_fact(target_comment_removed "")
endif()
_modeflag_fact(target_linker "${MODEFLAG_TARGET_LINKER}")
_modeflag_fact(target_sysroot "${MODEFLAG_FACTS_SYSROOT}")
set(MODEFLAG_TARGET_FACTS "${PROJECT_BINARY_DIR}/target-facts.sh")
file(WRITE "${MODEFLAG_TARGET_FACTS}" "${_modeflag_facts}")
message(STATUS "modeflag: the target: loader ${_modeflag_probe_interpreter}, C library ${MODEFLAG_TARGET_LIBC}"
               ", FPU ${MODEFLAG_TARGET_FP_ARCH} ${MODEFLAG_TARGET_SIMD} (${MODEFLAG_TARGET_FACTS})")
