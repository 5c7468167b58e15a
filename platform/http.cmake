# zvu_http: one HTTP GET with limits (http_client.h), on libcurl on Linux and on the system's
# WinHTTP on Windows. Included by platform/CMakeLists.txt for both platforms.
if(WIN32)
    add_library(zvu_http STATIC ${CMAKE_CURRENT_LIST_DIR}/win32/http_client.cpp)
    target_link_libraries(zvu_http PUBLIC winhttp)
    target_compile_definitions(zvu_http PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
                                                _WIN32_WINNT=0x0601)
else()
    find_package(CURL REQUIRED)
    add_library(zvu_http STATIC ${CMAKE_CURRENT_LIST_DIR}/posix/http_client.cpp)
    target_link_libraries(zvu_http PUBLIC CURL::libcurl)
endif()
target_include_directories(zvu_http PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(zvu_http PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
