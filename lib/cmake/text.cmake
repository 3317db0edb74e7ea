# Configuration scanner; environment, command line, file names, redirection
# and the critical-error traps.
target_sources(hub_lib PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/scan_tables.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scanner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/environment_settings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command_tail.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/file_name_parts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/redirection.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/disk_error.cpp
)

# A program of ours that the tests run as a child, driven by its command tail.
hub_program(texttest TEXTTEST.EXE ${CMAKE_CURRENT_SOURCE_DIR}/testprogs/texttest.cpp)


hub_unit_test(lib_text_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/scan_tables_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/scanner_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/environment_settings_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command_tail_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/file_name_parts_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/redirection_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/disk_error_test.cpp
    ${CMAKE_SOURCE_DIR}/platform/testing/machine_rig.cpp
  LIBS hub_lib)
target_compile_definitions(lib_text_test PRIVATE
  PCTEST_BINARY="$<TARGET_FILE:pctest>"
  TEXTTEST_BINARY="$<TARGET_FILE:texttest>")
add_dependencies(lib_text_test pctest texttest)
