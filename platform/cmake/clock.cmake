# The PC clock: timer tick, BIOS time of day, DOS date and time.
target_sources(hub_platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/clock/calendar.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/clock/clock.cpp
)

hub_unit_test(platform_clock_test
  SOURCES clock/clock_test.cpp testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(platform_clock_test PRIVATE PCTEST_BINARY="$<TARGET_FILE:pctest>")
add_dependencies(platform_clock_test pctest)
