# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Cross build for ARMv7-A, Thumb-2, VFPv3-D16, hard-float EABI5, with
# Debian's arm-linux-gnueabihf compilers by default. See toolchain-arm.cmake
# for the settings an SDK is plugged in with.
set(MODEFLAG_TARGET armhf) # its row of cmake/targets.tab
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
