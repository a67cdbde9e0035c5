# Cross build for ARMv7-A, soft-float EABI5, for platforms whose C library
# uses the soft-float ABI, with Debian's arm-linux-gnueabi compilers by
# default. See toolchain-arm.cmake for the settings an SDK is plugged in with.
set(MODEFLAG_TARGET_TRIPLE arm-linux-gnueabi)
set(MODEFLAG_TARGET_ARCH armel)
set(MODEFLAG_TARGET_LOADER /lib/ld-linux.so.3)
set(MODEFLAG_TARGET_CPU_DEFAULT "-march=armv7-a")
set(MODEFLAG_TARGET_ABI_FLAGS "-mfloat-abi=soft")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-arm.cmake)
