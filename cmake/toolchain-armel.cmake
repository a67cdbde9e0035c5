# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Cross build for ARMv7-A, soft-float EABI5, for platforms whose C library
# uses the soft-float ABI, with Debian's arm-linux-gnueabi compilers by
# default. See toolchain-arm.cmake for the settings an SDK is plugged in with.
set(MODEFLAG_TARGET armel) # its row of cmake/targets.tab
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
