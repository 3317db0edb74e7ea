# DOS services and file records; exits, exit codes and the application
# procedure variables; the heaps.
target_sources(hub_lib PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/dos_services.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/exits.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/heaps.cpp
)

# A program of ours that the core's tests run as a child, driven by its tail.
hub_program(coreprobe COREPROB.EXE ${CMAKE_CURRENT_SOURCE_DIR}/testprogs/coreprobe.cpp)


hub_unit_test(lib_core_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/dos_services_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/exits_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/heaps_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/core_rig.cpp
    ${CMAKE_SOURCE_DIR}/platform/testing/machine_rig.cpp
  LIBS hub_lib)
target_compile_definitions(lib_core_test PRIVATE
  PCTEST_BINARY="$<TARGET_FILE:pctest>"
  COREPROBE_BINARY="$<TARGET_FILE:coreprobe>")
add_dependencies(lib_core_test pctest coreprobe)
