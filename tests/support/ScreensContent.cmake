# echogrid_screens_content: the bundled content set up for the screens, linked by the
# screens tests and the screens benchmark (which builds without the tests).
if(NOT TARGET echogrid_screens_content)
  add_library(echogrid_screens_content STATIC ${CMAKE_CURRENT_LIST_DIR}/ScreensContent.cpp)
  target_include_directories(echogrid_screens_content PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(echogrid_screens_content PRIVATE ECHOGRID_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(echogrid_screens_content PUBLIC echogrid_ui_screens echogrid_platform_doubles
                        PRIVATE echogrid_warnings)
endif()
