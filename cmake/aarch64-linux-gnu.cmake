# Cross-builds for 64-bit ARM Debian (arm64: Raspberry Pi OS 64-bit on current boards) and
# runs the programs and tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZVU_CROSS_TRIPLET aarch64-linux-gnu)
set(ZVU_DEBIAN_ARCHITECTURE arm64)
set(ZVU_CROSS_QEMU qemu-aarch64-static qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
