# Cross-builds 64-bit Windows executables with Debian's mingw-w64 (posix threads, for
# std::thread and std::mutex) and runs them, tests included, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZVU_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZVU_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZVU_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZVU_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZVU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables need only the system's DLLs: no libstdc++, libgcc or winpthread beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(ZVU_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZVU_WINE})
