# Keyboard, mouse, the input queue from the front ends and DOS console input.
target_sources(hub_platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/input/key_names.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input/keyboard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input/mouse.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input/input_queue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input/dos_console_io.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input/safe_point.cpp
)

hub_unit_test(platform_input_test
  SOURCES input/key_names_test.cpp input/keyboard_test.cpp input/mouse_test.cpp
          input/dos_console_io_test.cpp testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(platform_input_test PRIVATE PCTEST_BINARY="$<TARGET_FILE:pctest>")
add_dependencies(platform_input_test pctest)
