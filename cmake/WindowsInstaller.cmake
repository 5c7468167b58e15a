# The Windows installer zvu-<version>-setup.exe, built by CPack's NSIS generator from the
# static executables: `bash scripts/package-windows.sh`. CPack fills the installer script
# data/windows/NSIS.template.in with the values below and the files the install rules stage.
# Included by cmake/Packaging.cmake.

# The programs in the top of their folder, beside the uninstaller, as Windows programs are;
# then what they are and their licence.
install(TARGETS zvupdate zvuconf RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION . RENAME copyright.txt)

# The Start menu entries carry the names and comments of the programs' desktop entries.
set(CPACK_ZVU_CREATE_SHORTCUTS "")
set(CPACK_ZVU_DELETE_SHORTCUTS "")
foreach(program zvuconf zvupdate)
    set(entry ${PROJECT_SOURCE_DIR}/data/applications/org.zvu.${program}.desktop.in)
    file(STRINGS ${entry} name REGEX "^Name=" LIMIT_COUNT 1)
    file(STRINGS ${entry} comment REGEX "^Comment=" LIMIT_COUNT 1)
    string(REGEX REPLACE "^Name=" "" name "${name}")
    string(REGEX REPLACE "^Comment=" "" comment "${comment}")
    if(name STREQUAL "" OR name MATCHES "[\"$\\\\]" OR comment MATCHES "[\"$\\\\]")
        message(FATAL_ERROR "${entry}: no Name, or a name or comment NSIS would misread")
    endif()
    string(APPEND CPACK_ZVU_CREATE_SHORTCUTS
        "  CreateShortCut \"$SMPROGRAMS\\${name}.lnk\" \"$INSTDIR\\${program}.exe\" \"\" "
        "\"$INSTDIR\\${program}.exe\" 0 SW_SHOWNORMAL \"\" \"${comment}\"\n")
    string(APPEND CPACK_ZVU_DELETE_SHORTCUTS "  Delete \"$SMPROGRAMS\\${name}.lnk\"\n")
endforeach()

# The installer's own version resource: the four numbers of the programs' ones
# (cmake/WindowsResources.cmake) and the copyright line of the licence.
list(JOIN zvu_version_parts "." CPACK_ZVU_VERSION_QUAD)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/copyright CPACK_ZVU_COPYRIGHT REGEX "^Copyright: "
     LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "Copyright " CPACK_ZVU_COPYRIGHT "${CPACK_ZVU_COPYRIGHT}")

set(CPACK_GENERATOR NSIS)
# The values reach the installer script as written here, backslashes and all.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/data/windows) # NSIS.template.in
set(CPACK_PACKAGE_FILE_NAME zvu-${PROJECT_VERSION}-setup)
# The folder under Program Files (or the user's programs folder) and the key in Apps & features.
set(CPACK_PACKAGE_INSTALL_DIRECTORY zvu)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zvu)
set(CPACK_NSIS_PACKAGE_NAME "Zenivox Updater")
set(CPACK_NSIS_DISPLAY_NAME "Zenivox Updater")
set(CPACK_NSIS_INSTALLED_ICON_NAME zvuconf.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/windows/zvuconf.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/windows/zvuconf.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
