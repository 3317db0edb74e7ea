# COMMAND.COM, the platform's command interpreter, installed on the runner's
# read-only drive Z:.

# The interpreter's critical-error prompt is a gate, so every program carries it.
target_sources(hub_platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/command/critical_prompt.cpp)

# The interpreter's text logic (no DOS calls), tested on its own.
add_library(hub_command_text STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/command/command_syntax.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/batch_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/program_search.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/path_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/dir_format.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/prompt_text.cpp)

hub_program(command COMMAND.COM
  ${CMAKE_CURRENT_SOURCE_DIR}/command/command_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/interpreter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/builtins.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/file_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/dir_command.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/redirect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/environment_block.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command/dos_calls.cpp)
target_link_libraries(command PRIVATE hub_command_text)
hub_install_program(command COMMAND.COM ${HUB_ZDRIVE_DIR})

hub_unit_test(command_text_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/command/command_syntax_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/batch_text_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/program_search_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/path_text_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/dir_format_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/prompt_text_test.cpp
  LIBS hub_command_text)

# COMMAND.COM run as a child program on an in-process machine.
hub_unit_test(command_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/command/interpreter_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/builtins_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/command/critical_prompt_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/interpreter_rig.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(command_test PRIVATE
  COMMAND_BINARY="$<TARGET_FILE:command>" PCTEST_BINARY="$<TARGET_FILE:pctest>")
add_dependencies(command_test command pctest)
