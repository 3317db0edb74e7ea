# The build functions of every folder.
#
# Each folder's CMakeLists.txt lists its own sources and uses these functions;
# nothing else decides what a program, a test or a gate library is.

# Every program carries the gates of every layer: a gate one program stores in
# the machine (a vector, a driver slot, a far entry) is called by whichever
# program runs later. hub_gate_library adds each layer's gates here.
add_library(hub_gates INTERFACE)

# hub_gate_library(NAME [TEST] SOURCES...): NAME_gates holds translation
# units with gates (HUB_GATE). Nothing refers to them by name, so NAME, the
# target others link, links NAME_gates whole. The layer's other libraries are
# linked from NAME_gates, so they come after it and link normally: a program
# takes only the code it uses. Without TEST the
# gates go into every program; TEST gates only into the targets that link NAME.
function(hub_gate_library name)
  cmake_parse_arguments(G "TEST" "" "" ${ARGN})
  add_library(${name}_gates STATIC ${G_UNPARSED_ARGUMENTS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_gates>")
  if(NOT G_TEST)
    target_link_libraries(hub_gates INTERFACE ${name})
  endif()
endfunction()

# hub_uses(TARGET ITEMS...): TARGET runs the programs ITEMS name. Each is built
# first and its file is handed over as NAME_BINARY (the target's name in upper
# case). The item "drivers" hands over HUB_DRIVER_DIR, the folder of the built
# display driver images.
function(hub_uses target)
  get_target_property(type ${target} TYPE)
  set(scope PRIVATE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  foreach(item ${ARGN})
    if(item STREQUAL "drivers")
      target_compile_definitions(${target} ${scope} HUB_DRIVER_DIR="${HUB_DIST_DIR}/HUB/DRV")
      add_dependencies(${target} hub_driver_images)
    else()
      string(TOUPPER ${item} upper)
      target_compile_definitions(${target} ${scope} ${upper}_BINARY="$<TARGET_FILE:${item}>")
      add_dependencies(${target} ${item})
    endif()
  endforeach()
endfunction()

# hub_program(TARGET DOSNAME SOURCES... [LIBS ...] [INSTALL DIR]): a program of
# this system. Its source registers it with HUBPC_PROGRAM(dataSize), which
# takes DOSNAME from here. INSTALL copies it into a drive tree as DOSNAME.
function(hub_program target dosname)
  cmake_parse_arguments(P "" "INSTALL" "LIBS" ${ARGN})
  add_executable(${target} ${P_UNPARSED_ARGUMENTS})
  target_compile_definitions(${target} PRIVATE HUBPC_DOS_NAME="${dosname}")
  target_link_libraries(${target} PRIVATE ${P_LIBS} hub_runtime hub_gates)
  if(P_INSTALL)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${P_INSTALL}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${P_INSTALL}/${dosname}
      VERBATIM)
  endif()
endfunction()

# hub_test(NAME [E2E] SOURCES... [LIBS ...] [USES ...]): a GoogleTest binary
# registered with CTest, labelled unit (or e2e: it drives the runner). USES as
# for hub_uses.
function(hub_test name)
  cmake_parse_arguments(T "E2E" "" "SOURCES;LIBS;USES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  hub_uses(${name} ${T_USES})
  set(label unit)
  if(T_E2E)
    set(label e2e)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()

# hub_benchmark(NAME SOURCES... [LIBS ...] [USES ...]): a Google Benchmark
# binary (not run by CTest).
function(hub_benchmark name)
  if(NOT HUB_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;USES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  hub_uses(${name} ${B_USES})
endfunction()

# The data files compiled from tests/fixtures/hubdata/*.hubsrc (target
# hub_data_fixtures): NAME.hubsrc becomes NAME in upper case with .DAT.
set(HUB_DATA_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures/hubdata)

# hub_data_file(TARGET SOURCE OUTPUT): compiles a data-file source with the
# data-file tool into OUTPUT at build time; TARGET is made by ALL.
function(hub_data_file target source output)
  get_filename_component(source_path ${source} ABSOLUTE)
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND hubdata compile ${source_path} ${output}
    DEPENDS hubdata ${source_path}
    COMMENT "Compiling the data file ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
