# What the ARM toolchain files share; they set MODEFLAG_TARGET_TRIPLE and
# MODEFLAG_TARGET_FLAGS first. Pointing a build at a vendor SDK:
#
#   -DMODEFLAG_CROSS_PREFIX=/opt/sdk/bin/arm-linux-gnueabihf-
#   -DCMAKE_SYSROOT=/opt/sdk/sysroot
#   -DMODEFLAG_MIPC_LIBRARY=/opt/sdk/sysroot/usr/lib/libmipc.so
#
# Target binaries (the tests) run under qemu-arm, named explicitly: no
# binfmt_misc is assumed.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(MODEFLAG_CROSS_PREFIX "${MODEFLAG_TARGET_TRIPLE}-" CACHE STRING
    "Prefix of the cross tools, with their folder where they are not on PATH")
set(CMAKE_C_COMPILER ${MODEFLAG_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${MODEFLAG_CROSS_PREFIX}g++)
set(CMAKE_C_FLAGS_INIT "${MODEFLAG_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${MODEFLAG_TARGET_FLAGS}")

# Debian's cross compilers find the target's C library in /usr/<triple> on
# their own, and that folder is not laid out as a sysroot (passing it as
# --sysroot breaks the link), so by default none is passed. An SDK's sysroot
# is.
set(CMAKE_SYSROOT "" CACHE PATH "Sysroot passed to the cross compilers; empty: their built-in one")
if(CMAKE_SYSROOT)
    set(_modeflag_target_root "${CMAKE_SYSROOT}")
else()
    set(_modeflag_target_root "/usr/${MODEFLAG_TARGET_TRIPLE}")
endif()
set(MODEFLAG_TARGET_ROOT "${_modeflag_target_root}" CACHE PATH
    "Folder holding the target's dynamic loader and C library, for qemu-arm -L")

set(CMAKE_FIND_ROOT_PATH "${MODEFLAG_TARGET_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MODEFLAG_QEMU_ARM NAMES qemu-arm qemu-arm-static DOC "qemu-arm user-mode emulator")
if(NOT MODEFLAG_QEMU_ARM)
    set(MODEFLAG_QEMU_ARM qemu-arm)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${MODEFLAG_QEMU_ARM};-L;${MODEFLAG_TARGET_ROOT}")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MODEFLAG_CROSS_PREFIX MODEFLAG_TARGET_ROOT)
