# CMake's reader of cmake/targets.tab (which describes its fields).
#
# modeflag_target(NAME [PREFIX PREFIX] [OPTIONAL]): the target row NAME,
# else the first row of Debian architecture NAME, with its machine, as
# variables in the caller's scope: PREFIX (default MODEFLAG_TARGET_) then
# NAME, ARCH, TRIPLE, PROCESSOR, LOADER, CPU_DEFAULT, ABI_FLAGS, FPU,
# ROOT_SET, RELEASE_PINNED, DEVICE_RELEASES, BOOT_RELEASES, QEMU_USER,
# QEMU_SYSTEM (lists where the field is one). Stops configure if there is
# no such row; with OPTIONAL, sets PREFIXNAME empty instead.

set(MODEFLAG_TARGETS_TABLE "${CMAKE_CURRENT_LIST_DIR}/targets.tab")

# _modeflag_target_rows(KIND OUT_VAR): the rows of KIND, each its fields
# joined by "|", blanks around them dropped.
function(_modeflag_target_rows kind out_var)
    file(STRINGS "${MODEFLAG_TARGETS_TABLE}" lines REGEX "^[ \t]*${kind}[ \t]*[|]")
    set(rows)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]*[|][ \t]*" "|" line "${line}")
        string(STRIP "${line}" line)
        string(REGEX REPLACE "^${kind}[|]" "" line "${line}")
        list(APPEND rows "${line}")
    endforeach()
    set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()

# _modeflag_target_fields(ROW NAMES...): each field of ROW as the variable
# named, in the caller's scope; "-" is empty, blanks separate a list.
macro(_modeflag_target_fields row)
    string(REPLACE "|" ";" _modeflag_fields "${row}")
    set(_modeflag_names ${ARGN})
    list(LENGTH _modeflag_names _modeflag_count)
    math(EXPR _modeflag_last "${_modeflag_count} - 1")
    foreach(_modeflag_i RANGE ${_modeflag_last})
        list(GET _modeflag_names ${_modeflag_i} _modeflag_name)
        list(GET _modeflag_fields ${_modeflag_i} _modeflag_value)
        if(_modeflag_value STREQUAL "-")
            set(_modeflag_value "")
        endif()
        set(${_modeflag_name} "${_modeflag_value}")
    endforeach()
endmacro()

function(modeflag_target name)
    cmake_parse_arguments(PARSE_ARGV 1 option "OPTIONAL" "PREFIX" "")
    if(NOT option_PREFIX)
        set(option_PREFIX MODEFLAG_TARGET_)
    endif()
    _modeflag_target_rows(target rows)
    set(found "")
    foreach(row IN LISTS rows)
        string(REGEX MATCH "^[^|]*[|][^|]*" head "${row}")
        string(REPLACE "|" ";" head "${head}")
        list(GET head 0 row_name)
        list(GET head 1 row_arch)
        if(row_name STREQUAL name)
            set(found "${row}")
            break()
        elseif(NOT found AND row_arch STREQUAL name)
            set(found "${row}")
        endif()
    endforeach()
    if(NOT found)
        if(option_OPTIONAL)
            set(${option_PREFIX}NAME "" PARENT_SCOPE)
            return()
        endif()
        message(FATAL_ERROR "No target ${name} in ${MODEFLAG_TARGETS_TABLE}")
    endif()
    _modeflag_target_fields("${found}" NAME ARCH TRIPLE PROCESSOR LOADER CPU_DEFAULT ABI_FLAGS FPU ROOT_SET
                            RELEASE_PINNED DEVICE_RELEASES BOOT_RELEASES)
    _modeflag_target_rows(machine machines)
    set(machine "")
    foreach(row IN LISTS machines)
        if(row MATCHES "^${ARCH}[|]")
            set(machine "${row}")
            break()
        endif()
    endforeach()
    if(NOT machine)
        message(FATAL_ERROR "No machine for ${ARCH} in ${MODEFLAG_TARGETS_TABLE}")
    endif()
    _modeflag_target_fields("${machine}" _ QEMU_USER QEMU_SYSTEM)
    foreach(field IN ITEMS NAME ARCH TRIPLE PROCESSOR LOADER CPU_DEFAULT ABI_FLAGS FPU ROOT_SET RELEASE_PINNED
                           DEVICE_RELEASES BOOT_RELEASES QEMU_USER QEMU_SYSTEM)
        if(field MATCHES "RELEASES$")
            separate_arguments(${field} UNIX_COMMAND "${${field}}")
        endif()
        set(${option_PREFIX}${field} "${${field}}" PARENT_SCOPE)
    endforeach()
endfunction()
