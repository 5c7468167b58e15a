# The OMM readers, the conversion and catalogue numbers: toolkit-free, so the same sources are
# also built for Windows and run under Wine (windows_omm_test).
set(zvu_omm_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_number_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/omm_conversion_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/omm_readers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/omm_round_trip_test.cpp
)
# Two-line sets written as OMM answers by rules of their own, for the readers' tests and the
# program's.
add_library(zvu_omm_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/omm_writer.cpp)
target_link_libraries(zvu_omm_writer PUBLIC zvu_fetch)
if(WIN32)
    set(zvu_omm_test windows_omm_test)
else()
    set(zvu_omm_test omm_test)
endif()
zvu_add_test(${zvu_omm_test} SOURCES ${zvu_omm_test_sources} LIBS zvu_fetch zvu_omm_writer)
target_compile_definitions(${zvu_omm_test} PRIVATE
    ZVU_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples/keps")
if(NOT WIN32)
    # The demo's data, written by its script, read by the same readers.
    target_sources(omm_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fresh_sets_test.cpp)
    target_compile_definitions(omm_test PRIVATE
        ZVU_PYTHON="${Python3_EXECUTABLE}"
        ZVU_FRESH_SETS_SCRIPT="${PROJECT_SOURCE_DIR}/tools/zvsource/fresh_sets.py")
endif()
