# The Windows installer zvu-<version>-setup.exe, built by CPack's NSIS generator from the
# static executables: `bash scripts/package-windows.sh`. CPack fills the installer script
# data/windows/NSIS.template.in with the values below and the files the install rules stage.
# Included by cmake/Packaging.cmake.

# The programs in the top of their folder, beside the uninstaller, as Windows programs are;
# then the daily run's script, the user guide and the licence, as text files with CR LF that
# Notepad and cmd read as they are.
install(TARGETS zvupdate zvuconf zvufetch RUNTIME DESTINATION .)
# Beside each windowed program its console launcher, so that "zvupdate" typed in a console
# waits for the pass and gives its exit code (launcher/).
install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/zvupdate.com ${CMAKE_BINARY_DIR}/bin/zvuconf.com
        DESTINATION .)

set(zvu_windows_texts ${CMAKE_BINARY_DIR}/windows-texts)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/zvu-daily.cmd.in
               ${zvu_windows_texts}/zvu-daily.cmd @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-guide.txt ${zvu_windows_texts}/guide.txt
               @ONLY NEWLINE_STYLE CRLF)
# The licence in plain text, from the machine-readable data/copyright: its copyright line and
# the text of its licence paragraph, without the continuation spaces and "." lines.
file(READ ${PROJECT_SOURCE_DIR}/data/copyright zvu_copyright_text)
if(NOT zvu_copyright_text MATCHES "\nLicense: ([^\n]+)\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "data/copyright: no stand-alone License paragraph")
endif()
set(zvu_license_name ${CMAKE_MATCH_1})
string(REPLACE "\n .\n" "\n\n" zvu_license_body "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) " "\\1" zvu_license_body "${zvu_license_body}")
file(CONFIGURE OUTPUT ${zvu_windows_texts}/license.txt NEWLINE_STYLE CRLF
    CONTENT "${ZVU_WINDOWS_PRODUCT} (zvu)\n\n${ZVU_WINDOWS_COPYRIGHT}\n\n${zvu_license_name} License\n\n${zvu_license_body}")
install(FILES ${zvu_windows_texts}/zvu-daily.cmd ${zvu_windows_texts}/guide.txt
              ${zvu_windows_texts}/license.txt
        DESTINATION .)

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
# The guide opens with the editor text files have (Notepad).
string(APPEND CPACK_ZVU_CREATE_SHORTCUTS
    "  CreateShortCut \"$SMPROGRAMS\\${ZVU_WINDOWS_PRODUCT} Guide.lnk\" \"$INSTDIR\\guide.txt\" \"\" "
    "\"\" 0 SW_SHOWNORMAL \"\" \"What the programs do, their settings, daily runs\"\n")
string(APPEND CPACK_ZVU_DELETE_SHORTCUTS
    "  Delete \"$SMPROGRAMS\\${ZVU_WINDOWS_PRODUCT} Guide.lnk\"\n")

# The installer's own version resource: the four numbers, the names and the copyright line
# of the programs' ones (cmake/WindowsResources.cmake).
list(JOIN zvu_version_parts "." CPACK_ZVU_VERSION_QUAD)
set(CPACK_ZVU_COPYRIGHT ${ZVU_WINDOWS_COPYRIGHT})
set(CPACK_PACKAGE_VENDOR ${ZVU_WINDOWS_COMPANY})
# The licence page shows the same text as license.txt.
set(CPACK_ZVU_LICENSE_FILE ${zvu_windows_texts}/license.txt)

set(CPACK_GENERATOR NSIS)
# The values reach the installer script as written here, backslashes and all.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/data/windows) # NSIS.template.in
set(CPACK_PACKAGE_FILE_NAME zvu-${PROJECT_VERSION}-setup)
# The folder under Program Files (or the user's programs folder) and the key in Apps & features.
set(CPACK_PACKAGE_INSTALL_DIRECTORY zvu)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zvu)
set(CPACK_NSIS_PACKAGE_NAME ${ZVU_WINDOWS_PRODUCT})
set(CPACK_NSIS_DISPLAY_NAME ${ZVU_WINDOWS_PRODUCT})
set(CPACK_NSIS_INSTALLED_ICON_NAME zvuconf.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/windows/zvuconf.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/windows/zvuconf.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
