# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# CMake's reader of cmake/targets.tab (which describes its fields).
#
# modeflag_target(NAME [PREFIX PREFIX] [OPTIONAL]): the target row NAME,
# else the first row of Debian architecture NAME, with its machine, as
# variables in the caller's scope: PREFIX (default MODEFLAG_TARGET_) then
# NAME, ARCH, TRIPLE, PROCESSOR, LOADER, CPU_DEFAULT, ABI_FLAGS, FPU,
# ROOT_SET, RELEASE_PINNED, DEVICE_RELEASES, BOOT_RELEASES, QEMU_USER,
# QEMU_SYSTEM (lists where the field is one). Stops configure if there is
# no such row; with OPTIONAL, sets PREFIXNAME empty instead.
#
# modeflag_target_toolchain(NAME OUT_VAR): how a build for the row NAME
# names it, as configure options: the row's own toolchain file,
# cmake/toolchain-NAME.cmake, or where it has none, the one the ARM files
# share, told the row.
#
# modeflag_target_of_loader(LOADER OUT_VAR): the first target row whose
# loader is LOADER; empty: none.

set(MODEFLAG_TARGETS_TABLE "${CMAKE_CURRENT_LIST_DIR}/targets.tab")
include(${CMAKE_CURRENT_LIST_DIR}/rows.cmake)

function(modeflag_target name)
    cmake_parse_arguments(PARSE_ARGV 1 option "OPTIONAL" "PREFIX" "")
    if(NOT option_PREFIX)
        set(option_PREFIX MODEFLAG_TARGET_)
    endif()
    modeflag_rows("${MODEFLAG_TARGETS_TABLE}" target_ NAME ARCH TRIPLE PROCESSOR LOADER CPU_DEFAULT ABI_FLAGS FPU
                  ROOT_SET RELEASE_PINNED DEVICE_RELEASES BOOT_RELEASES KIND target)
    set(found "")
    foreach(row IN LISTS target_ROWS)
        if(target_${row}_NAME STREQUAL name)
            set(found ${row})
            break()
        elseif(NOT found AND target_${row}_ARCH STREQUAL name)
            set(found ${row})
        endif()
    endforeach()
    if(NOT found)
        if(option_OPTIONAL)
            set(${option_PREFIX}NAME "" PARENT_SCOPE)
            return()
        endif()
        message(FATAL_ERROR "No target ${name} in ${MODEFLAG_TARGETS_TABLE}")
    endif()
    set(arch "${target_${found}_ARCH}")
    modeflag_rows("${MODEFLAG_TARGETS_TABLE}" machine_ ARCH QEMU_USER QEMU_SYSTEM BOARD BOARD_CPU CONSOLE KERNEL
                  KIND machine)
    set(machine "")
    foreach(row IN LISTS machine_ROWS)
        if(machine_${row}_ARCH STREQUAL arch)
            set(machine ${row})
            break()
        endif()
    endforeach()
    if(NOT machine)
        message(FATAL_ERROR "No machine for ${arch} in ${MODEFLAG_TARGETS_TABLE}")
    endif()
    foreach(field IN ITEMS NAME ARCH TRIPLE PROCESSOR LOADER CPU_DEFAULT ABI_FLAGS FPU ROOT_SET RELEASE_PINNED
                           DEVICE_RELEASES BOOT_RELEASES)
        set(value "${target_${found}_${field}}")
        if(field MATCHES "RELEASES$")
            separate_arguments(value UNIX_COMMAND "${value}")
        endif()
        set(${option_PREFIX}${field} "${value}" PARENT_SCOPE)
    endforeach()
    foreach(field IN ITEMS QEMU_USER QEMU_SYSTEM)
        set(${option_PREFIX}${field} "${machine_${machine}_${field}}" PARENT_SCOPE)
    endforeach()
endfunction()

function(modeflag_target_toolchain name out_var)
    get_filename_component(folder "${MODEFLAG_TARGETS_TABLE}" DIRECTORY)
    if(EXISTS "${folder}/toolchain-${name}.cmake")
        set(${out_var} "-DCMAKE_TOOLCHAIN_FILE=${folder}/toolchain-${name}.cmake" PARENT_SCOPE)
    else()
        set(${out_var} "-DCMAKE_TOOLCHAIN_FILE=${folder}/toolchain-arm.cmake -DMODEFLAG_TARGET=${name}" PARENT_SCOPE)
    endif()
endfunction()

function(modeflag_target_of_loader loader out_var)
    modeflag_rows("${MODEFLAG_TARGETS_TABLE}" target_ NAME ARCH TRIPLE PROCESSOR LOADER CPU_DEFAULT ABI_FLAGS FPU
                  ROOT_SET RELEASE_PINNED DEVICE_RELEASES BOOT_RELEASES KIND target)
    foreach(row IN LISTS target_ROWS)
        if(target_${row}_LOADER STREQUAL loader)
            set(${out_var} "${target_${row}_NAME}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out_var} "" PARENT_SCOPE)
endfunction()
