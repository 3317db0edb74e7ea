# Host-side DOS file names: path normalisation, host folder mapping, file times.
add_library(hub_dos_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dos_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_dir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_time.cpp)

hub_unit_test(dos_names_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dos_names_test.cpp LIBS hub_dos_names)
hub_unit_test(host_dir_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_dir_test.cpp LIBS hub_dos_names)
hub_unit_test(file_time_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_time_test.cpp LIBS hub_dos_names)
