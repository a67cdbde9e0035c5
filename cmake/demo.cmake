# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs "modeflag s" on a store of the demo's own and says that the flag was
# written only when this run's write is in the store: the item holds 1 and
# is a new file (every write of the stand-in renames a new file over the
# item). Otherwise it says what it found, and fails.
#
# Called by the build's modeflag_demo target with TOOL, the stand-in's
# LIBRARY_DIR, STORE, CROSSCOMPILING and, in a cross build, EMULATOR. STORE
# is handed to the stand-in as MIPC_STORE_DIR, a folder it takes as it is:
# which folder a store would be in otherwise, and which it refuses, is the
# stand-in's concern alone, and the demo's result is the same for every
# user. Paths under SOURCE_DIR are shown from there, the folder the presets
# run in.

cmake_policy(VERSION 3.18)

set(item "${STORE}/13.1.2.-1")
set(shown_store "${STORE}")
if(SOURCE_DIR)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${STORE}")
    if(NOT relative MATCHES "^\\.\\./")
        set(shown_store "${relative}")
    endif()
endif()
set(shown "${shown_store}/13.1.2.-1")

# The item's inode number, or "none".
function(inode_of path result)
    set(inode none)
    if(EXISTS "${path}")
        execute_process(COMMAND ls -di "${path}" OUTPUT_VARIABLE listing)
        string(REGEX MATCH "[0-9]+" inode "${listing}")
    endif()
    set(${result} "${inode}" PARENT_SCOPE)
endfunction()

inode_of("${item}" before)
set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")
set(ENV{MIPC_STORE_DIR} "${STORE}")
execute_process(COMMAND ${EMULATOR} ${TOOL} s RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status STREQUAL "1" OR NOT errors STREQUAL "")
    if(CROSSCOMPILING AND NOT EMULATOR)
        # Without binfmt_misc, this machine cannot run the target's programs by themselves.
        string(APPEND errors "This cross build has no emulator to run the target's programs with: give one, "
               "as -DCMAKE_CROSSCOMPILING_EMULATOR=\"qemu-arm;-L;<the target's root>\".\n")
    endif()
    message(FATAL_ERROR "modeflag s: exit status ${status} (a good run exits with 1)\n${errors}")
endif()

inode_of("${item}" after)
set(value "")
if(EXISTS "${item}" AND NOT IS_DIRECTORY "${item}")
    file(READ "${item}" value)
    string(STRIP "${value}" value)
endif()
if(NOT after STREQUAL "none" AND NOT after STREQUAL before AND value STREQUAL "1")
    message("modeflag s: exit status 1, and the flag was written: ${shown} now holds 1")
    return()
endif()

if(after STREQUAL "none")
    set(found "${shown} is not there")
elseif(IS_DIRECTORY "${item}")
    set(found "${shown} is a folder")
elseif(after STREQUAL before)
    set(found "${shown} still holds ${value}, from before this run")
else()
    set(found "${shown} holds ${value}, not 1")
endif()
message(FATAL_ERROR "modeflag s: exit status 1, but the flag was not written: ${found}.\n"
                    "The stand-in could not write in ${shown_store}: is it a folder you can write to, with room?")
