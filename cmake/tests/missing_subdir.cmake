# A listed folder that does not exist must stop the configuration.
include(${CMAKE_CURRENT_LIST_DIR}/../ProjectSubdirs.cmake)
project_add_subdirs(no_such_folder)
message(STATUS "project_add_subdirs went on past a missing folder")
