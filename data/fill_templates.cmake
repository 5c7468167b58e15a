# Run at install time: fills the installed paths into the *.in files below data/.
# CMAKE_INSTALL_PREFIX is the prefix of this install (--prefix included).
foreach(var ZVU_INSTALL_BINDIR ZVU_INSTALL_DOCDIR)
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
