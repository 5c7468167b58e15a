# zvu_http: one HTTP GET with limits (http_client.h), on libcurl on Linux. Included by
# platform/CMakeLists.txt for both platforms.
if(WIN32)
    return()
endif()
find_package(CURL REQUIRED)
add_library(zvu_http STATIC ${CMAKE_CURRENT_LIST_DIR}/posix/http_client.cpp)
target_link_libraries(zvu_http PUBLIC CURL::libcurl)
target_include_directories(zvu_http PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(zvu_http PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
