# The Debian package zvu_<version>_<arch>.deb, built by CPack from a release tree:
# `bash scripts/package-deb.sh` configures one with ZVU_DEBIAN_PACKAGE=ON and the prefix /usr.
# Included by cmake/Packaging.cmake, which holds what every package of zvu shares.
option(ZVU_DEBIAN_PACKAGE "Install the files only a Debian package carries (changelog.Debian.gz)"
       OFF)

# The package version is the one of the newest entry of data/debian/changelog: its upstream
# part must be the project's, its Debian revision counts the packagings of that version.
set(zvu_deb_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
file(STRINGS ${zvu_deb_changelog} zvu_deb_top LIMIT_COUNT 1)
if(NOT zvu_deb_top MATCHES "^zvu \\(([^()-]+)-([^()-]+)\\) ")
    message(FATAL_ERROR "${zvu_deb_changelog}: the first line is no entry of zvu: ${zvu_deb_top}")
endif()
set(zvu_deb_upstream ${CMAKE_MATCH_1})
set(zvu_deb_revision ${CMAKE_MATCH_2})

if(ZVU_DEBIAN_PACKAGE)
    # A version bump needs a changelog entry and a release in the metainfo.
    if(NOT zvu_deb_upstream STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${zvu_deb_changelog}: the newest entry is for ${zvu_deb_upstream}, "
                            "the project is ${PROJECT_VERSION}: add an entry")
    endif()
    set(zvu_metainfo ${PROJECT_SOURCE_DIR}/data/metainfo/org.zvu.zvuconf.metainfo.xml)
    file(READ ${zvu_metainfo} zvu_metainfo_text)
    if(NOT zvu_metainfo_text MATCHES "<release version=\"${PROJECT_VERSION}\"")
        message(FATAL_ERROR "${zvu_metainfo}: no <release> of ${PROJECT_VERSION}: add one")
    endif()

    set(zvu_deb_dir ${CMAKE_BINARY_DIR}/debian)
    install(CODE "
        file(MAKE_DIRECTORY [[${zvu_deb_dir}]])
        execute_process(COMMAND [[${ZVU_GZIP}]] -9nc [[${zvu_deb_changelog}]]
                        OUTPUT_FILE [[${zvu_deb_dir}/changelog.Debian.gz]]
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR \"gzip of the Debian changelog failed: \${status}\")
        endif()
    ")
    install(FILES ${zvu_deb_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
zvupdate keeps a Zenivox satellite-tracking box fed over a serial line: each
run uploads the newest Keplerian element file and the frequency table to the
box when they are new, sets the box's clock to UTC, saves its log and quits
by itself. Started with --unattended or without a display it needs nobody,
so a systemd user timer (included) or cron can start it every day.

zvuconf is the dialog for its settings: the serial port and baud rate, which
of the two updates to make, and the directory of the element files.

zvufetch fetches fresh element sets over HTTPS, checks and merges them, and
writes the element file for the next pass; the daily timer runs it first.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack names the package for the architecture dpkg runs on; a cross-build's toolchain file
# says which one its programs are for.
if(ZVU_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZVU_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${zvu_deb_revision})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the binaries by dpkg-shlibdeps, never kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The forms name Arial (and fall back from MS Sans Serif to a sans font): Liberation Sans has
# the same metrics as Arial, so the captions fit their controls as they were laid out.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
