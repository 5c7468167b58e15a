# What the cross-builds for Debian's other architectures share (included by
# cmake/aarch64-linux-gnu.cmake and cmake/arm-linux-gnueabihf.cmake, which set
# CMAKE_SYSTEM_PROCESSOR, ZVU_CROSS_TRIPLET, ZVU_DEBIAN_ARCHITECTURE for the package and
# ZVU_CROSS_QEMU): Debian 12's cross compilers,
# the target's libraries installed through multiarch beside the host's (qt6-base-dev:<arch>
# and so on, in /usr/lib/<triplet>), Qt's host tools (moc, rcc, uic) from the host's own
# packages, and the target's programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${ZVU_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZVU_CROSS_TRIPLET}-g++)

# Multiarch keeps the target's libraries under / itself, in /usr/lib/<triplet>: without / in
# the root path and the library architecture named, find_package(Qt6) finds nothing.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZVU_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH / /usr/${ZVU_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the target (Debian's pkgconf:<arch> wrapper), not with the host's
# flags and libraries.
find_program(PKG_CONFIG_EXECUTABLE NAMES ${ZVU_CROSS_TRIPLET}-pkg-config REQUIRED)

# Without binfmt_misc a foreign program starts only through qemu-user, named explicitly.
# "-L /" lets it take the target's dynamic loader and libraries from their multiarch places;
# /usr/<triplet> holds a loader of another build than the multiarch libc, which hangs.
find_program(ZVU_QEMU NAMES ${ZVU_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZVU_QEMU} -L /)
