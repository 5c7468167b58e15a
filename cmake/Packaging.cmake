# The packages of zvu, built by CPack: the Debian package on Linux (cmake/DebianPackage.cmake,
# `bash scripts/package-deb.sh`) and the Windows installer in a Windows build
# (cmake/WindowsInstaller.cmake, `bash scripts/package-windows.sh`). What they share is here.
set(ZVU_PACKAGE_MAINTAINER "The zvu developers <zvu-devel@example.org>" CACHE STRING
    "Maintainer of the packages: name <address>")

set(CPACK_PACKAGE_NAME zvu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZVU_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The zvu developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "updater for the Zenivox satellite-tracking box")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
endif()
include(CPack)
