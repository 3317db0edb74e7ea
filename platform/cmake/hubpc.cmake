# The runner.
add_library(hub_runner_options STATIC ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/options.cpp ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/snapshot.cpp ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/help.cpp)
target_compile_definitions(hub_runner_options PRIVATE HUB_VERSION="${PROJECT_VERSION}")
find_package(PNG REQUIRED)
target_link_libraries(hub_runner_options PUBLIC PNG::PNG)
find_package(SDL2 REQUIRED)
add_executable(hubpc ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/frontend_headless.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/frontend_window.cpp)
target_link_libraries(hubpc PRIVATE hub_runner_options SDL2::SDL2 "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(hubpc PRIVATE HUBPC_ZDRIVE="${HUB_ZDRIVE_DIR}")

hub_unit_test(hubpc_options_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/options_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/script_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/help_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/hubpc/snapshot_test.cpp
  LIBS hub_runner_options)
target_compile_definitions(hubpc_options_test PRIVATE HUB_README="${CMAKE_SOURCE_DIR}/README.md")

# The runner's drive Z: holds the command interpreter.
add_dependencies(hubpc command)
