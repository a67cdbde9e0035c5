# Cross build for ARMv7-A, Thumb-2, VFPv3-D16, hard-float EABI5, with
# Debian's arm-linux-gnueabihf compilers by default. See toolchain-arm.cmake
# for the settings an SDK is plugged in with.
set(MODEFLAG_TARGET_TRIPLE arm-linux-gnueabihf)
set(MODEFLAG_TARGET_ARCH armhf)
set(MODEFLAG_TARGET_LOADER /lib/ld-linux-armhf.so.3)
set(MODEFLAG_TARGET_CPU_DEFAULT "-march=armv7-a -mthumb -mfpu=vfpv3-d16")
set(MODEFLAG_TARGET_ABI_FLAGS "-mfloat-abi=hard")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
