# Driver interface, driver image loader, HUB interface and the shell's
# memory-image swap.
target_sources(hub_lib PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/driver_interface.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/driver_loader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hub_interface.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/image_swap.cpp
)

# Stand-ins for a driver image, a device driver and the launcher, shared by
# the tests and the test program (which carries the library already).
add_library(hub_hubif_fakes STATIC ${CMAKE_CURRENT_SOURCE_DIR}/testing/hubif_fakes_rig.cpp)

# A program of ours that the tests run as a child, driven by its command tail.
hub_program(hubiftst HUBIFTST.EXE ${CMAKE_CURRENT_SOURCE_DIR}/testprogs/hubiftst.cpp)
target_link_libraries(hubiftst PRIVATE hub_hubif_fakes)

hub_unit_test(lib_hubif_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/driver_interface_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/driver_loader_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hub_interface_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/image_swap_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/testing/hubif_rig.cpp
    ${CMAKE_SOURCE_DIR}/platform/testing/machine_rig.cpp
  LIBS hub_hubif_fakes hub_lib
    # The display drivers' gates, for the tests that load a real driver image.
    "$<$<TARGET_EXISTS:hub_display_gates>:$<LINK_LIBRARY:WHOLE_ARCHIVE,hub_display_gates>>")
target_compile_definitions(lib_hubif_test PRIVATE
  PCTEST_BINARY="$<TARGET_FILE:pctest>"
  HUBIFTST_BINARY="$<TARGET_FILE:hubiftst>"
  HUB_DRIVER_DIR="${HUB_DIST_DIR}/HUB/DRV")
add_dependencies(lib_hubif_test pctest hubiftst hub_driver_images)
