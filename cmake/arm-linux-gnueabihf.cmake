# Cross-builds for 32-bit ARM Debian with hardware floating point (armhf: Raspberry Pi OS
# 32-bit, older boards) and runs the programs and tests under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ZVU_CROSS_TRIPLET arm-linux-gnueabihf)
set(ZVU_DEBIAN_ARCHITECTURE armhf)
set(ZVU_CROSS_QEMU qemu-arm-static qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
