# The expanded memory manager (INT 67h, the page pool, handles and the page frame).
target_sources(hub_platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ems/ems.cpp)

hub_unit_test(platform_ems_test
  SOURCES ems/ems_test.cpp testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(platform_ems_test PRIVATE PCTEST_BINARY="$<TARGET_FILE:pctest>")
add_dependencies(platform_ems_test pctest)
