# Run at install time: fills the installed paths into the *.in files below data/.
# CMAKE_INSTALL_PREFIX is the prefix of this install (--prefix included).
foreach(var ZVU_INSTALL_BINDIR ZVU_INSTALL_DOCDIR ZVU_INSTALL_SYSTEMD_USER_UNIT_DIR)
    string(REGEX REPLACE "^ZVU_INSTALL_" "ZVU_" full ${var})
    if(IS_ABSOLUTE "${${var}}")
        set(${full} "${${var}}")
    else()
        set(${full} "${CMAKE_INSTALL_PREFIX}/${${var}}")
    endif()
endforeach()

file(GLOB_RECURSE templates RELATIVE "${ZVU_TEMPLATE_DIR}" "${ZVU_TEMPLATE_DIR}/*.in")
foreach(template IN LISTS templates)
    get_filename_component(name "${template}" NAME_WLE)
    configure_file("${ZVU_TEMPLATE_DIR}/${template}" "${ZVU_FILLED_DIR}/${name}" @ONLY)
endforeach()

# -n leaves out the name and time stamp, so the same page always gives the same bytes.
foreach(name IN LISTS ZVU_GZIPPED)
    execute_process(COMMAND "${ZVU_GZIP}" -9nc "${ZVU_FILLED_DIR}/${name}"
                    OUTPUT_FILE "${ZVU_FILLED_DIR}/${name}.gz" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip of ${ZVU_FILLED_DIR}/${name} failed: ${status}")
    endif()
endforeach()
