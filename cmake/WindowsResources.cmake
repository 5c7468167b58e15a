# zvu_add_windows_resources(<target> <rc file>): gives a WIN32 executable its icon and version
# from one of the programs' .rc files in data/windows (or one written like them).
# zvu_windows_manifest(<library>): every executable that links the library gets the programs'
# manifest (data/windows/manifest.rc), which the library's code needs.
# Include this file from the top directory: it enables the resource compiler there.
enable_language(RC)

set(ZVU_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../data/windows)
set(ZVU_RC_GENERATED_DIR ${CMAKE_BINARY_DIR}/windows-resources)
# The maker and product every program and the installer name (cmake/WindowsInstaller.cmake
# takes them from here too), and the copyright line of the licence in data/copyright.
set(ZVU_WINDOWS_COMPANY "The zvu developers")
set(ZVU_WINDOWS_PRODUCT "Zenivox Updater")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../data/copyright ZVU_WINDOWS_COPYRIGHT
     REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "Copyright (C) " ZVU_WINDOWS_COPYRIGHT
       "${ZVU_WINDOWS_COPYRIGHT}")
if(NOT ZVU_WINDOWS_COPYRIGHT MATCHES "^Copyright \\(C\\) [0-9]")
    message(FATAL_ERROR "data/copyright: no 'Copyright: <year> <holder>' line")
endif()
file(CONFIGURE OUTPUT ${ZVU_RC_GENERATED_DIR}/zvu_rc_names.h
    CONTENT [[
#define ZVU_RC_COMPANY "${ZVU_WINDOWS_COMPANY}"
#define ZVU_RC_PRODUCT "${ZVU_WINDOWS_PRODUCT}"
#define ZVU_RC_COPYRIGHT "${ZVU_WINDOWS_COPYRIGHT}"
]])

function(zvu_add_windows_resources target rc_file)
    target_sources(${target} PRIVATE ${rc_file})
    # windres looks for the icons and the manifest in its include directories too.
    target_include_directories(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:RC>:${ZVU_WINDOWS_RESOURCE_DIR}>
        $<$<COMPILE_LANGUAGE:RC>:${ZVU_RC_GENERATED_DIR}>
        $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}/generated>)
    set_property(SOURCE ${rc_file} APPEND PROPERTY OBJECT_DEPENDS
        ${ZVU_WINDOWS_RESOURCE_DIR}/program.rci)
endfunction()

function(zvu_windows_manifest library)
    target_sources(${library} INTERFACE ${ZVU_WINDOWS_RESOURCE_DIR}/manifest.rc)
    target_include_directories(${library} INTERFACE
        $<$<COMPILE_LANGUAGE:RC>:${ZVU_WINDOWS_RESOURCE_DIR}>)
    set_property(SOURCE ${ZVU_WINDOWS_RESOURCE_DIR}/manifest.rc APPEND PROPERTY OBJECT_DEPENDS
        ${ZVU_WINDOWS_RESOURCE_DIR}/zvu.manifest)
endfunction()
