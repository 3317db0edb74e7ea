# DOS files and directories: paths and the drive jail, handles, find first/next,
# directories, IOCTL, drives and diskettes, critical errors.
if(NOT TARGET hub_dos_names)
  include(${CMAKE_CURRENT_SOURCE_DIR}/dos/names.cmake)
endif()
target_link_libraries(hub_platform PUBLIC hub_dos_names)
target_sources(hub_platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_critical.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_diskette.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_entries.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_dirs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_find.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_ioctl.cpp)

# A program of ours that ends through a critical error (its INT 24h handler answers terminate).
hub_program(crittest CRITTEST.EXE ${CMAKE_CURRENT_SOURCE_DIR}/testprogs/crittest.cpp)

hub_unit_test(platform_dosfiles_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_handles_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_paths_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_find_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_entries_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_diskette_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_critical_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/dos_call_rig.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
target_compile_definitions(platform_dosfiles_test PRIVATE
  PCTEST_BINARY="$<TARGET_FILE:pctest>" CRITTEST_BINARY="$<TARGET_FILE:crittest>")
add_dependencies(platform_dosfiles_test pctest crittest)

hub_benchmark(dos_files_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dos/dos_files_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/testing/machine_rig.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_platform>")
if(TARGET dos_files_bench)
  target_compile_definitions(dos_files_bench PRIVATE PCTEST_BINARY="$<TARGET_FILE:pctest>")
endif()
