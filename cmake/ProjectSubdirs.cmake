# Adds the listed subfolders in order. A listed folder without a
# CMakeLists.txt stops the configuration: a misspelt name must not drop a
# library silently. List a folder once it exists.
function(project_add_subdirs)
  foreach(sub IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      message(FATAL_ERROR "project_add_subdirs: no CMakeLists.txt in ${sub} (below ${CMAKE_CURRENT_SOURCE_DIR})")
    endif()
    add_subdirectory(${sub})
  endforeach()
endfunction()
