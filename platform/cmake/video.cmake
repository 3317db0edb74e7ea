# Adapters, BIOS video and the renderer; the machine's INT 10h gate.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/video)
target_sources(hub_platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/video/machine_video.cpp)
target_link_libraries(hub_platform PUBLIC hub_video)
